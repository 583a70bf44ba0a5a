// SPDX-License-Identifier: MIT
#pragma once

// The two files of materials and their one set of rules: data/paint-materials.csv, which the
// build compiles into the catalogue (the catalogue generator links this code), and the user's
// own file of materials whose composition the user took from the product's passport, safety
// data sheet or ТУ. Both are CSV tables of UTF-8 text with a header line; every fault found is
// told with its line and its column, in Russian.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/paint_material.h"

namespace tarvesko {

enum class MaterialFileKind {
    // brand, kind, listed_twice, volatile_share, the 13 contents, note. A row with an empty
    // volatile_share is a brand without reference data.
    Catalogue,
    // brand, kind, volatile_share, the 13 contents, source. Every row has its data and names
    // where it comes from.
    UserFile,
};

// The header's names: the columns of the file in their order.
std::vector<std::string_view> materialColumns(MaterialFileKind kind);

inline constexpr std::string_view kBrandColumn = "brand";
inline constexpr std::string_view kKindColumn = "kind";
inline constexpr std::string_view kListedTwiceColumn = "listed_twice";
inline constexpr std::string_view kVolatileShareColumn = "volatile_share";
inline constexpr std::string_view kNoteColumn = "note";
inline constexpr std::string_view kSourceColumn = "source";

// Characters (code points), after the blanks around it are dropped.
inline constexpr std::size_t kMaxBrandLength = 60;
inline constexpr std::size_t kMaxSourceLength = 300;
// A passport's rounded figures may add up to a little more than 100.
inline constexpr double kContentSumTolerance = 0.05;

// One material as a file holds it, its texts owned.
struct MaterialEntry {
    std::string brand;
    MaterialKind kind = MaterialKind::NoKind;
    double volatileShare = 0;
    std::array<double, kVolatileCount> content{};
    // The user's file: where the values come from. The catalogue: the row's note.
    std::string source;
    bool hasData = true;       // false for a catalogue row whose volatile_share is empty
    bool listedTwice = false;  // the catalogue's only
};

// One material as texts: a line of a file, or the boxes of the editor.
struct MaterialFields {
    std::string brand;
    std::string kind;
    std::string listedTwice;  // the catalogue's only
    std::string volatileShare;
    std::array<std::string, kVolatileCount> content;
    std::string source;  // the catalogue's note
};

// What is wrong with one field, named by its column; an empty column means the entry or the line
// as a whole (the sum of the contents, the number of fields).
struct FieldFault {
    std::string column;
    std::string text;
};

// How numbers may be written: the catalogue takes the point only; the user's file and the editor
// take a decimal comma too, as a Russian office suite writes it.
enum class DecimalSeparators { PointOnly, PointOrComma };

// Checks the fields of one material against the rules of its file. With no faults, `entry`
// holds the material (brand and source without the blanks around them); otherwise it is
// unchanged and every fault is named.
std::vector<FieldFault> checkMaterialFields(const MaterialFields& fields, MaterialFileKind kind,
                                            DecimalSeparators separators, MaterialEntry& entry);

// The number of a percentage field: digits with at most one decimal separator and digits on both
// sides of it, blanks around it dropped; nothing for any other text (an empty one included).
std::optional<double> percentOf(std::string_view text, DecimalSeparators separators);

// The kind a word names: the catalogue's names (Primer, Enamel, Putty, Varnish, Thinner) or the
// Russian words (грунтовка, эмаль, шпатлевка or шпаклевка, лак, растворитель), in any case.
std::optional<MaterialKind> kindOfWord(std::string_view word);
// The Russian word the user's file is written with: "эмаль".
std::string_view kindWord(MaterialKind kind);

// A percentage as the files write it: the shortest text that reads back to the same double, with
// a point and without an exponent ("12.5", "100").
std::string percentText(double value);

// The sum of the 13 contents.
double contentSum(const MaterialEntry& entry);

// A fault of a file: its line (1 is the header; 0 the file as a whole), column and text, and the
// brand the line names (as typed, blanks around it dropped), when it names one.
struct MaterialFileFault {
    int line = 0;
    std::string column;
    std::string text;
    std::string brand = {};
};

struct MaterialFileLine {
    int line = 0;
    MaterialEntry entry;
};

struct MaterialFileContents {
    std::vector<MaterialFileLine> entries;  // the good lines, in the file's order
    std::vector<MaterialFileFault> faults;  // in the file's order
};

// Reads a whole file's UTF-8 text. A byte-order mark at the start is skipped; blank lines, and
// lines of empty fields only, are skipped; a line ends in LF or CR LF. The catalogue is read as
// the build checks it: commas between the fields, points in the numbers. The user's file is also
// read as an office suite saves a table: the header line tells whether commas or semicolons
// stand between the fields, and numbers may have a decimal comma. A brand found on an earlier
// line makes a fault of the later one. An empty user's file holds no entries and no fault.
MaterialFileContents readMaterialFile(std::string_view text, MaterialFileKind kind);

// The user's file as the program writes it: UTF-8, the header, one line per entry in the given
// order, commas, points, the kinds as Russian words, absent substances as empty fields, a brand
// or source that would be a spreadsheet's formula with an apostrophe before it (formulaGuarded,
// calc/csv_table.h), which the reader drops again.
std::string userMaterialFileText(std::span<const MaterialEntry> entries);

// "FILE:LINE: поле COLUMN: TEXT", leaving out what the fault does not have.
std::string faultLine(std::string_view file, const MaterialFileFault& fault);

// Whether `text` is UTF-8 throughout.
bool isUtf8(std::string_view text);

}  // namespace tarvesko
