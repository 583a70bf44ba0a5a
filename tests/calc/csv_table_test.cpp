// SPDX-License-Identifier: MIT
// The CSV texts the program writes cannot run in a spreadsheet, and read back to what was
// written; control characters in a table are a fault of their line and field.
#include "calc/csv_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/material_file.h"
#include "tests/support/test_entries.h"

namespace tarvesko {
namespace {

struct GuardCase {
    std::string text;
    std::string written;
};

// What a spreadsheet would evaluate, and what it reads as a number or plain text.
const GuardCase kGuardCases[] = {
    {"=HYPERLINK(\"http://example.org\",\"x\")", "'=HYPERLINK(\"http://example.org\",\"x\")"},
    {"@SUM(1+1)*cmd|' /C calc'!A0", "'@SUM(1+1)*cmd|' /C calc'!A0"},
    {"+1+2", "'+1+2"},
    {"-2+3", "'-2+3"},
    {"-", "'-"},
    {"+", "'+"},
    {"=", "'="},
    {"\tcmd", "'\tcmd"},
    {"\r=1", "'\r=1"},
    {"-e5", "'-e5"},
    {"-1e", "'-1e"},
    // An apostrophe the text itself begins with before such a text is kept by one more.
    {"'=1+1", "''=1+1"},
    {"''@x", "'''@x"},
    // Numbers and texts a spreadsheet shows as they are.
    {"-0.5", "-0.5"},
    {"-0,5", "-0,5"},
    {"+12", "+12"},
    {"-1.5e-3", "-1.5e-3"},
    {"+.5", "+.5"},
    {"'", "'"},
    {"'1", "'1"},
    {"'-0.5", "'-0.5"},
    {"НЦ-0135", "НЦ-0135"},
    {"1=1", "1=1"},
    {" =1", " =1"},
    {"", ""},
};

TEST(FormulaGuard, GuardsWhatASpreadsheetWouldRunAndReadsBack) {
    for (const GuardCase& c : kGuardCases) {
        EXPECT_EQ(formulaGuarded(c.text), c.written) << c.text;
        EXPECT_EQ(formulaUnguarded(c.written), c.text) << c.written;
    }
}

// Through a whole file: the user's materials written and read again are the same entries.
TEST(FormulaGuard, TheMaterialsExportReadsBackToTheSameTexts) {
    std::vector<MaterialEntry> entries;
    for (const char* brand :
         {"=HYPERLINK(\"http://example.org\")", "@SUM(1+1)", "-x", "'=1", "+7 (ТУ)", "-0.5"})
        entries.push_back(
            testsupport::testEntry(brand, {.content = {{Substance::EthyleneGlycolAcetate, 100}},
                                           .source = "=cmd|' /C calc'!A0"}));
    const std::string text = userMaterialFileText(entries);
    // No line starts a field with a formula's character unguarded.
    EXPECT_NE(text.find("\n\"'=HYPERLINK(\"\"http://example.org\"\")\",эмаль,"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n'@SUM(1+1),"), std::string::npos) << text;
    EXPECT_NE(text.find("\n-0.5,"), std::string::npos) << text;
    EXPECT_NE(text.find(",'=cmd|' /C calc'!A0\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(",=cmd"), std::string::npos) << text;
    const MaterialFileContents back = readMaterialFile(text, MaterialFileKind::UserFile);
    ASSERT_TRUE(back.faults.empty()) << faultLine("m.csv", back.faults[0]);
    ASSERT_EQ(back.entries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back.entries[i].entry.brand, entries[i].brand);
        EXPECT_EQ(back.entries[i].entry.source, entries[i].source);
    }
}

// NUL and the other control characters but the tab (a carriage return ends a line or is
// ordinary in a field) are a fault naming line and field; the rest of the table is read.
TEST(CsvTable, ControlCharactersAreAFaultOfTheirField) {
    const std::vector<std::string_view> columns = {"a", "b"};
    struct Case {
        std::string line;
        std::string fault;
    };
    const Case cases[] = {
        {std::string("47\0,0", 5),
         "поле a: управляющий символ с кодом 0x00 (NUL), в таблице "
         "таких быть не может"},
        {"1,\"x\x1B[2J\"",
         "поле b: управляющий символ с кодом 0x1B, в таблице таких быть не может"},
        {"1,x\x7", "поле b: управляющий символ с кодом 0x07, в таблице таких быть не может"},
        {"1,\"x\x0B\"", "поле b: управляющий символ с кодом 0x0B, в таблице таких быть не может"},
        {"1\t,\t2", ""},
        {"1,\"a\rb\"", ""},
    };
    for (const Case& c : cases) {
        const CsvTable table =
            readCsvTable("a,b\n" + c.line + "\r\n3,4\n", columns, FieldSeparators::CommaOnly);
        ASSERT_EQ(table.records.size(), 2u) << c.fault;
        EXPECT_EQ(table.records[0].line, 2);
        EXPECT_EQ(table.records[0].fault, c.fault);
        EXPECT_EQ(table.records[0].fields.empty(), !c.fault.empty());
        EXPECT_EQ(table.records[1].fields, (std::vector<std::string>{"3", "4"}));
    }
}

}  // namespace
}  // namespace tarvesko
