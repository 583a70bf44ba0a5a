// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tarvesko::exports {

// Whether the workbook libxlsxwriter has closed at `path` is whole: a zip archive whose entries
// all read back with their CRCs, each a well-formed XML document, and in each sheet the rows in
// rising order with every cell in its own row, left to right. libxlsxwriter writes each part of
// a workbook into a scratch file with the C library's stream calls and reads none of their
// results: a part whose scratch file ran out of room is packed as far as its writes went, or
// with a gap where the stream dropped the buffer it could not write (kilobytes, longer than a row
// of these workbooks), and the close still succeeds. A part cut short is no longer well-formed; a
// gap either breaks the markup or joins cells of one row to another's. Reads the file once more,
// a fraction of the time its writing took.
bool isWholeWorkbook(const std::string& path);

}  // namespace tarvesko::exports
