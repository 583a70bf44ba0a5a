// SPDX-License-Identifier: MIT
// The exports under the C library's locale of a Qt program in Russia, whose decimal separator is
// a comma: every number in the files keeps its point, the files are the very bytes written under
// "C", and the caller's locale is left as it was; and the guard the workbooks are written under.
#include "decimal_comma.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <string>
#include <thread>

#include "desktop/footer_settings.h"
#include "export/c_numeric_locale.h"
#include "export/export_facts.h"
#include "export/word_document.h"
#include "export/workbook.h"
#include "export_fixture.h"
#include "report/summary_table.h"
#include "tests/support/package_reader.h"
#include "tests/support/xml_numbers.h"

namespace tarvesko {
namespace {

using namespace testsupport;

RunOutcome example() {
    CalculationInput input;
    input.brand = "НЦ-0135";
    input.method = "Пневматический";
    return runOutcomeOf(input);
}

std::string workbookOf(const RunOutcome& data) {
    const std::optional<std::string> bytes = exports::workbook(data);
    EXPECT_TRUE(bytes);
    return bytes.value_or("");
}

std::string odtOf(const RunOutcome& data) {
    const std::optional<std::string> bytes = exports::wordDocument(data, defaultFooter());
    EXPECT_TRUE(bytes);
    return bytes.value_or("");
}

// What printf makes of a number on this thread now.
std::string printed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The bytes `make` gives with the process's numbers in "C" for the while.
template <typename Make>
std::string underC(Make make) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    std::string bytes = make();
    std::setlocale(LC_NUMERIC, before.c_str());
    return bytes;
}

using DecimalCommaExports = DecimalCommaTest;

TEST_F(DecimalCommaExports, WorkbookCellsAndWidthsKeepThePoint) {
    const RunOutcome data = example();
    const std::string bytes = workbookOf(data);
    const std::vector<ZipEntry> package = unzip(bytes);
    ASSERT_FALSE(package.empty());
    EXPECT_EQ(commaNumbers(package), std::vector<std::string>{});

    // The aerosol's g/s in the summary, as the report prints it.
    const std::string summary = sheetXml(package, kSummaryHeading);
    const auto cells = numberCellValues(summary);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), (std::pair<std::string, std::string>{"C2", "0.02012731"}));
    // Every number cell and width is a whole number a reader takes, with a point where it has a
    // fraction.
    for (const std::string& sheet : {sheetXml(package, exports::kInputSheetName), summary}) {
        std::vector<std::string> numbers;
        for (const auto& [cell, value] : numberCellValues(sheet)) numbers.push_back(value);
        for (const std::string& width : attributeValues(sheet, "col", "width"))
            numbers.push_back(width);
        for (const char* margin : {"left", "right", "top", "bottom", "header", "footer"})
            for (const std::string& value : attributeValues(sheet, "pageMargins", margin))
                numbers.push_back(value);
        EXPECT_GT(numbers.size(), 10u);
        for (const std::string& number : numbers) {
            double value = 0;
            const auto [end, error] =
                std::from_chars(number.data(), number.data() + number.size(), value);
            EXPECT_TRUE(error == std::errc() && end == number.data() + number.size()) << number;
        }
    }
    // A width with a fraction, as the library gives it (characters and padding): the point.
    const std::string width =
        attributeValues(sheetXml(package, exports::kInputSheetName), "col", "width").front();
    EXPECT_NE(width.find(".7109375"), std::string::npos) << width;

    EXPECT_TRUE(bytes == underC([&] { return workbookOf(data); })) << "not the bytes of \"C\"";
}

TEST_F(DecimalCommaExports, WordDocumentLengthsKeepThePoint) {
    const RunOutcome data = example();
    const std::string bytes = odtOf(data);
    const std::vector<ZipEntry> package = unzip(bytes);
    ASSERT_FALSE(package.empty());
    EXPECT_EQ(commaNumbers(package), std::vector<std::string>{});
    // The width the tables share: the text's width of A4 with margins of 2 cm.
    const std::vector<std::string> widths = attributeValues(
        entryBytes(package, "content.xml"), "style:table-properties", "style:width");
    ASSERT_FALSE(widths.empty());
    for (const std::string& width : widths) EXPECT_EQ(width, "17.000cm");
    for (const std::string& width :
         attributeValues(entryBytes(package, "content.xml"), "style:table-column-properties",
                         "style:column-width"))
        EXPECT_EQ(width.find(','), std::string::npos) << width;

    EXPECT_TRUE(bytes == underC([&] { return odtOf(data); })) << "not the bytes of \"C\"";
}

TEST_F(DecimalCommaExports, CallersLocaleIsLeftAsItWas) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    workbookOf(example());
    odtOf(example());
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    EXPECT_EQ(printed(0.5), "0,50");
}

using CNumericLocaleUnderDecimalComma = DecimalCommaTest;

TEST_F(CNumericLocaleUnderDecimalComma, PointOnItsOwnThreadOnly) {
    {
        const exports::CNumericLocale numbers;
        EXPECT_EQ(printed(0.5), "0.50");
        // Only the numbers: the characters stay those of the locale.
        EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
        std::string elsewhere;
        std::thread([&] { elsewhere = printed(0.5); }).join();
        EXPECT_EQ(elsewhere, "0,50");
    }
    EXPECT_EQ(printed(0.5), "0,50");
}

TEST_F(CNumericLocaleUnderDecimalComma, NestedGuardsEachPutBackWhatTheyFound) {
    {
        const exports::CNumericLocale outer;
        {
            const exports::CNumericLocale inner;
            EXPECT_EQ(printed(0.5), "0.50");
        }
        EXPECT_EQ(printed(0.5), "0.50");
    }
    EXPECT_EQ(printed(0.5), "0,50");
}

TEST_F(CNumericLocaleUnderDecimalComma, ThreadsOwnLocaleComesBack) {
    // A thread that had a locale of its own, not the process's.
    const locale_t own = newlocale(LC_ALL_MASK, kDecimalCommaLocale, locale_t{});
    ASSERT_NE(own, locale_t{});
    std::string during, after;
    locale_t restored{};
    std::thread([&] {
        uselocale(own);
        {
            const exports::CNumericLocale numbers;
            during = printed(0.5);
        }
        after = printed(0.5);
        restored = uselocale(locale_t{});
        uselocale(LC_GLOBAL_LOCALE);
    }).join();
    freelocale(own);
    EXPECT_EQ(during, "0.50");
    EXPECT_EQ(after, "0,50");
    EXPECT_EQ(restored, own);
}

}  // namespace
}  // namespace tarvesko
