// SPDX-License-Identifier: MIT
// The workbook read back after libxlsxwriter closed it: whole, or a part of it cut short, with a
// gap, or empty, as a scratch file that ran out of room leaves it.
#include "export/workbook_check.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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

}  // namespace
}  // namespace tarvesko::exports
