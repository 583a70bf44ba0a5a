// SPDX-License-Identifier: MIT
// The workbook read back after libxlsxwriter closed it: whole, or a part of it cut short, with a
// gap, or empty, as a scratch file that ran out of room leaves it; and against its writers'
// tallies, with rows or characters lost where the markup stays well-formed and in order.
#include "export/workbook_check.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "export/c_numeric_locale.h"
#include "export/workbook_sheet.h"
#include "tests/support/package_reader.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko::exports {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::ScratchFolder;

constexpr const char* kSheet = "xl/worksheets/sheet1.xml";

// A workbook of 40 rows of a text and two numbers, written in constant-memory mode as the plant's
// workbooks are.
void makeWorkbook(const fs::path& path, const fs::path& scratch) {
    std::string tmpdir = scratch.string();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    ASSERT_NE(book, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Лист");
    for (lxw_row_t row = 0; row < 40; ++row) {
        worksheet_write_string(sheet, row, 0, ("Источник " + std::to_string(row)).c_str(), nullptr);
        worksheet_write_number(sheet, row, 1, 1000.25 + row, nullptr);
        worksheet_write_number(sheet, row, 2, row / 7.0, nullptr);
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// The same archive with the entry `name` holding `bytes`.
void replaceEntry(const fs::path& path, const char* name, const std::string& bytes) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), 0, &error);
    ASSERT_NE(archive, nullptr);
    const zip_int64_t index = zip_name_locate(archive, name, 0);
    ASSERT_GE(index, 0);
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(zip_file_replace(archive, zip_uint64_t(index), source, 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

// What lies after the first `from` in `text` up to the end of the first `to` beyond it, taken
// out: `from` stays, `to` goes.
std::string withGap(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return text;
    const std::size_t end = text.find(to, start + from.size());
    if (end == std::string::npos) return text;
    return text.substr(0, start + from.size()) + text.substr(end + to.size());
}

struct DamageCase {
    const char* name;
    bool whole;
    // The damaged entry from the whole one, and its name.
    const char* entry;
    std::function<std::string(const std::string&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class WholeWorkbook : public testing::TestWithParam<DamageCase> {};

TEST_P(WholeWorkbook, TellsAWorkbookWholeOnlyWhenEveryPartIs) {
    const DamageCase& c = GetParam();
    ScratchFolder scratch;
    const fs::path path = scratch.path() / "книга.xlsx";
    makeWorkbook(path, scratch.path());
    const std::string whole = testsupport::entryBytes(testsupport::unzip(readFile(path)), c.entry);
    ASSERT_NE(whole, "");
    const std::string damaged = c.damage(whole);
    ASSERT_EQ(damaged == whole, c.whole) << "the damage changed nothing";
    if (!c.whole) replaceEntry(path, c.entry, damaged);
    EXPECT_EQ(isWholeWorkbook(path.string()), c.whole);
}

const DamageCase kDamageCases[] = {
    {"Whole", true, kSheet, [](const std::string& xml) { return xml; }},
    // The stream's last buffer never written.
    {"SheetCutShort", false, kSheet,
     [](const std::string& xml) { return xml.substr(0, xml.size() / 2); }},
    {"SheetWithoutItsLastByte", false, kSheet,
     [](const std::string& xml) { return xml.substr(0, xml.size() - 1); }},
    {"StylesEmpty", false, "xl/styles.xml", [](const std::string&) { return std::string(); }},
    // A buffer dropped in the middle, its neighbours written: from a number of row 5 into a
    // number of row 9, or from a text into a later row's text, the markup stays well-formed, but
    // row 5 gets row 9's cells.
    {"GapFromANumberIntoALaterRowsNumber", false, kSheet,
     [](const std::string& xml) { return withGap(xml, "<c r=\"B5\"><v>10", "<c r=\"B9\"><v>10"); }},
    {"GapFromATextIntoALaterRowsText", false, kSheet,
     [](const std::string& xml) {
         return withGap(xml, "<c r=\"A5\" t=\"inlineStr\"><is><t>Ист", "<t>Ист");
     }},
    {"RowsInTheWrongOrder", false, kSheet,
     [](const std::string& xml) {
         std::string swapped = xml;
         const std::size_t at = swapped.find("<row r=\"3\"");
         if (at != std::string::npos) swapped.replace(at, 10, "<row r=\"2\"");
         return swapped;
     }},
};

INSTANTIATE_TEST_SUITE_P(Damaged, WholeWorkbook, testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeWorkbookFile, NoArchiveOrNoFileIsNotWhole) {
    ScratchFolder scratch;
    const fs::path path = scratch.path() / "книга.xlsx";
    makeWorkbook(path, scratch.path());
    const std::string bytes = readFile(path);
    EXPECT_TRUE(isWholeWorkbook(path.string()));
    // The archive's end, with its list of entries, never written.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(isWholeWorkbook(path.string()));
    EXPECT_FALSE(isWholeWorkbook((scratch.path() / "нет.xlsx").string()));
}

// A workbook of two sheets written through SheetWriter as the exports write theirs, each kind of
// cell among them: a merged title, a row of a height alone, titles, blanks with and without a
// format, texts with a line break ("_x000D_" in the file) and markup characters, numbers, a text
// longer than a cell that runs on, a date. In constant-memory mode the texts are inline, else
// the cells name shared strings. Returns the sheets' tallies.
std::vector<SheetTally> makeTalliedWorkbook(const fs::path& path, const fs::path& scratch,
                                            bool constantMemory) {
    const CNumericLocale numbers;
    std::string tmpdir = scratch.string();
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = tmpdir.data();
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (!book) return {};
    lxw_format* border = workbook_add_format(book);
    format_set_border(border, LXW_BORDER_THIN);
    std::vector<SheetTally> tallies;
    SheetWriter first(workbook_add_worksheet(book, "Источники"));
    first.heading(0, 0, 3, "Выбросы & <итоги>", border);
    first.height(1, 30);
    first.heading(2, 0, "Номер источника", border);
    first.note(2, 1, "");
    first.text(2, 2, "", border);
    first.blank(2, 3, border);
    first.blank(2, 4, nullptr);
    for (lxw_row_t row = 3; row < 43; ++row) {
        first.text(row, 0, "Источник " + std::to_string(row) + "\r\nцех \"А\"", border);
        first.number(row, 1, 1000.25 + row);
        first.number(row, 2, row / 7.0, border);
    }
    std::string longText;
    for (int i = 0; i < 40000; ++i) longText += "ж";
    first.note(43, 0, longText);
    first.dateTime(44, 0, LocalTime{2026, 3, 4, 5, 6, 7}, border);
    tallies.push_back(first.tally());
    SheetWriter second(workbook_add_worksheet(book, "Расход"));
    second.text(0, 0, " Марка ");
    second.number(0, 1, 12.5);
    tallies.push_back(second.tally());
    if (!first.ok() || !second.ok() || workbook_close(book) != LXW_NO_ERROR) return {};
    return tallies;
}

// Takes out of `text` what lies from the first `from` up to the first `to` beyond it: `from`
// goes, `to` stays.
std::string without(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return text;
    const std::size_t end = text.find(to, start + from.size());
    if (end == std::string::npos) return text;
    return text.substr(0, start) + text.substr(end);
}

struct TallyCase {
    const char* name;
    bool constantMemory;
    bool whole;
    const char* entry;
    std::function<std::string(const std::string&)> damage;
};

void PrintTo(const TallyCase& c, std::ostream* os) { *os << c.name; }

class TalliedWorkbook : public testing::TestWithParam<TallyCase> {};

// The damage keeps each part well-formed with its rows and cells in order, so that only the
// tallies tell it.
TEST_P(TalliedWorkbook, TellsAWorkbookWholeOnlyWhenItsSheetsHoldWhatWasWritten) {
    const TallyCase& c = GetParam();
    ScratchFolder scratch;
    const fs::path path = scratch.path() / "книга.xlsx";
    const std::vector<SheetTally> tallies =
        makeTalliedWorkbook(path, scratch.path(), c.constantMemory);
    ASSERT_EQ(tallies.size(), 2u);
    const std::string whole = testsupport::entryBytes(testsupport::unzip(readFile(path)), c.entry);
    ASSERT_NE(whole, "");
    const std::string damaged = c.damage(whole);
    ASSERT_EQ(damaged == whole, c.whole) << "the damage changed nothing";
    if (!c.whole) replaceEntry(path, c.entry, damaged);
    EXPECT_TRUE(isWholeWorkbook(path.string())) << "the damage broke the markup or its order";
    EXPECT_EQ(isWholeWorkbook(path.string(), tallies), c.whole);
}

std::string same(const std::string& xml) { return xml; }

// A buffer dropped from the end of row 6 to the end of row 19 takes out rows 7 to 19 whole.
std::string rowsTakenOut(const std::string& xml) {
    return without(xml, "<row r=\"7\"", "<row r=\"20\"");
}

std::string charactersLost(const std::string& xml) {
    std::string cut = xml;
    const std::size_t at = cut.find("Источник 17");
    if (at != std::string::npos) cut.erase(at + 4, 6);
    return cut;
}

// Row 9's last cell, a number, gone: its row ends before it.
std::string cellLost(const std::string& xml) { return without(xml, "<c r=\"C9\"", "</row>"); }

const TallyCase kTallyCases[] = {
    {"InlineWhole", true, true, kSheet, same},
    {"InlineRowsTakenOut", true, false, kSheet, rowsTakenOut},
    {"InlineCharactersLostInACell", true, false, kSheet, charactersLost},
    {"InlineCellLost", true, false, kSheet, cellLost},
    {"SharedWhole", false, true, kSheet, same},
    {"SharedRowsTakenOut", false, false, kSheet, rowsTakenOut},
    {"SharedStringLostCharacters", false, false, "xl/sharedStrings.xml", charactersLost},
    {"SharedCellLost", false, false, kSheet, cellLost},
};

INSTANTIATE_TEST_SUITE_P(Damaged, TalliedWorkbook, testing::ValuesIn(kTallyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each sheet meets its own tally, in the sheets' order, and every sheet has one.
TEST(TalliedWorkbookFile, EverySheetMeetsItsOwnTally) {
    ScratchFolder scratch;
    const fs::path path = scratch.path() / "книга.xlsx";
    const std::vector<SheetTally> tallies = makeTalliedWorkbook(path, scratch.path(), true);
    ASSERT_EQ(tallies.size(), 2u);
    EXPECT_TRUE(isWholeWorkbook(path.string(), tallies));
    EXPECT_FALSE(isWholeWorkbook(path.string(), {tallies[1], tallies[0]}));
    EXPECT_FALSE(isWholeWorkbook(path.string(), {tallies[0]}));
    EXPECT_FALSE(isWholeWorkbook(path.string(), {tallies[0], tallies[1], tallies[1]}));
    EXPECT_FALSE(isWholeWorkbook((scratch.path() / "нет.xlsx").string(), tallies));
}

}  // namespace
}  // namespace tarvesko::exports
