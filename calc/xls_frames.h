// SPDX-License-Identifier: MIT
#pragma once

// What an import and its .xls reader, the process tarvesko-xls-reader, say to each other
// through its standard input and output. FreeXL, which reads the book, has faults of its own
// that crafted files reach (it writes outside a stack buffer), so it runs in that process
// alone, and whatever it sends is judged here as strictly as a file: every length checked, the
// cells in order and under the caps of SheetBuilder, anything else a broken answer.
//
// The request: one byte (0 the first sheet, 1 the sheet named, 2 the list of sheets alone), the
// name's length (4 bytes, little-endian), the name, then the book's bytes to the end.
// The answer: records of a kind byte, a payload length (4 bytes, little-endian) and the
// payload: a sheet's name (N) for each sheet in the book's order, then either a failure (F, one
// byte: the book will not open, the sheet chosen is damaged, there is no such sheet) or the
// sheet chosen (S, its index in 4 bytes), its filled cells (C: row from 0 in 4 bytes, column
// from 0 in 2, 1 for a number or 0, then the text) row by row, and the end (E, empty).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/sheet_table.h"

namespace tarvesko::xls {

enum class Choice : std::uint8_t { First = 0, Named = 1, ListOnly = 2 };

enum class Failure : std::uint8_t { NotABook = 1, SheetDamaged = 2, NoSuchSheet = 3 };

inline constexpr char kSheetName = 'N';
inline constexpr char kFailure = 'F';
inline constexpr char kSheet = 'S';
inline constexpr char kCell = 'C';
inline constexpr char kEnd = 'E';

// Far above what a real book sends (a sheet's name is at most 31 letters, a cell's text 32 767),
// so that a broken reader cannot make the import hold more than this.
inline constexpr std::size_t kMaxSheetName = 4096;
inline constexpr std::size_t kMaxSheets = 65536;
inline constexpr std::size_t kMaxRecord = std::size_t(1) << 20;
inline constexpr std::size_t kMaxAnswer = std::size_t(256) << 20;
inline constexpr std::size_t kRequestHead = 5;

// The request's head for `sheet` (the first when empty).
std::string requestHead(const std::string& sheet);

struct RequestHead {
    Choice choice = Choice::First;
    std::uint32_t nameLength = 0;
};

// The five bytes of a request's head; nothing when the choice is unknown or the name too long.
std::optional<RequestHead> readRequestHead(std::string_view head);

// One record of the answer.
std::string record(char kind, std::string_view payload);
std::string indexRecord(std::uint32_t index);
std::string failureRecord(Failure failure);
std::string cellRecord(std::uint32_t row, std::uint16_t column, bool number, std::string_view text);

// The answer as the import reads it.
struct Answer {
    std::vector<std::string> sheets;
    std::optional<Failure> failure;
    std::optional<std::size_t> sheet;  // set when the cells of a sheet followed
    std::vector<SheetRow> rows;
    std::string problem;  // SheetBuilder's, when the cells went beyond its caps
};

// Nothing when the bytes are no whole answer: a record cut short or too long, a kind out of
// place or unknown, a failure or index out of range, cells out of order, a number's text not
// canonical, anything after the end.
std::optional<Answer> readAnswer(std::string_view bytes);

}  // namespace tarvesko::xls
