// SPDX-License-Identifier: MIT
// The official names compiled into the program are those of data/pollutant-names.csv, code by
// code, and every substance has its line.
#include "calc/pollutant_names.h"

#include <gtest/gtest.h>

#include <set>

#include "calc/csv_table.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

TEST(PollutantNames, EqualTheDataFileLineByLine) {
    const CsvTable table =
        readCsvTable(testsupport::readFile(TARVESKO_POLLUTANT_NAMES_CSV),
                     {"code", "official_name", "note"}, FieldSeparators::CommaOnly);
    ASSERT_TRUE(table.headerSeen);
    // A fault in the header ends the test before any field is taken by its number.
    ASSERT_EQ(table.headerFault, "");
    std::set<std::string> seen;
    for (const CsvRecord& record : table.records) {
        ASSERT_EQ(record.fault, "") << "line " << record.line;
        const std::string& code = record.fields[0];
        EXPECT_TRUE(seen.insert(code).second) << code << " twice";
        // The code is looked up among the substances because officialName takes a substance, not a
        // code.
        const auto found = std::find_if(kSubstances.begin(), kSubstances.end(),
                                        [&](const SubstanceFacts& s) { return s.code == code; });
        ASSERT_NE(found, kSubstances.end()) << code << " is no substance of ours";
        EXPECT_EQ(officialName(found->substance), record.fields[1]) << code;
    }
    // Repeated and unknown codes have failed above, so equal counts mean no substance is left out.
    // The rates' file, by contrast, lacks one.
    EXPECT_EQ(seen.size(), kSubstances.size());
}

TEST(PollutantNames, ACodeNotInTheListKeepsTheMethodologysNameAndSaysSo) {
    // The suffix is part of the returned name, so whoever prints it needs no separate check.
    EXPECT_EQ(inventoryName(Substance::EthyleneGlycolAcetate),
              "Этиленгликольацетат (нет в перечне)");
    // A listed substance gets its official name with nothing added.
    EXPECT_EQ(inventoryName(Substance::Toluene), "Метилбензол (фенилметан; толуол)");
}

}  // namespace
}  // namespace tarvesko
