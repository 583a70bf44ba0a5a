// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvesko::exports {

// Whether the workbook libxlsxwriter has closed at `path` is whole: a zip archive whose entries
// all read back with their CRCs, each a well-formed XML document, and in each sheet the rows in
// rising order with every cell in its own row, left to right. libxlsxwriter writes each part of
// a workbook into a scratch file with the C library's stream calls and reads none of their
// results: a part whose scratch file ran out of room is packed as far as its writes went, or
// with a gap where the stream dropped the buffers it could not write (kilobytes to megabytes,
// longer than a row of these workbooks), and the close still succeeds. A part cut short is no
// longer well-formed; a gap breaks the markup, joins cells of one row to another's, or, from one
// row's end to another's, takes out whole rows, which only the tallies below tell. Reads the file
// once more, a fraction of the time its writing took.
bool isWholeWorkbook(const std::string& path);

// What a sheet's writer handed libxlsxwriter, as the sheet's XML holds it: its rows (<row>, one
// for each row given a cell or a height), its cells (<c>) and the characters of its cells' texts
// (what a parser reads between <t> and </t>, in the sheet or in the shared strings a cell names).
struct SheetTally {
    std::uint64_t rows = 0;
    std::uint64_t cells = 0;
    std::uint64_t textBytes = 0;

    bool operator==(const SheetTally&) const = default;
};

// As above, and each sheet, in their order, holds just what its tally says. A buffer dropped from
// a scratch file where its neighbours were written can take out whole rows from one row's end to
// another's and leave the markup well-formed and in order; it cannot leave the count of rows,
// cells and text as it was. A workbook with another count of sheets than of tallies is not whole.
bool isWholeWorkbook(const std::string& path, const std::vector<SheetTally>& sheets);

}  // namespace tarvesko::exports
