// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calc/material_catalogue.h"

namespace tarvesko {
namespace {

// Checks the built-in paint catalogue through its public lookups: which brands it lists, what find
// returns for exact and near-miss names, and whether its rows equal the CSV data file. everyRow
// turns the brand list, which repeats some brands, into one pointer per row, and the counting
// tests build on it. The tests also rely on how find answers a miss: it returns a row with an
// empty brand, NoKind and zeros, so a wrong name shows up in the values and not as an exception.
double contentOf(const PaintMaterial& m, std::string_view pollutantCode) {
    for (Substance s : kVolatileSubstances)
        if (code(s) == pollutantCode) return m.contentOf(s);
    // The failure is recorded without leaving the test, and -1 is returned because a 0 would
    // satisfy a check that expects a substance to be absent.
    ADD_FAILURE() << "no substance with code " << pollutantCode;
    return -1;
}

// Every row of the catalogue once, reached the way the program reaches rows: through the brand
// list and find.
std::vector<const PaintMaterial*> everyRow() {
    std::vector<const PaintMaterial*> rows;
    // insert reports false for a brand already seen, so a brand listed twice gives one row. The
    // rows keep the order of their first appearance in the list.
    std::set<std::string_view> seen;
    for (std::string_view brand : MaterialCatalogue::brandList())
        if (seen.insert(brand).second) rows.push_back(&MaterialCatalogue::find(brand));
    return rows;
}

TEST(MaterialCatalogue, HoldsEveryBrandOnceAndTheBrandListTwelveTwice) {
    EXPECT_EQ(everyRow().size(), 181u);
    std::vector<std::string_view> list = MaterialCatalogue::brandList();
    EXPECT_EQ(list.size(), 193u);
    EXPECT_EQ(std::set<std::string_view>(list.begin(), list.end()).size(), 181u);
    std::sort(list.begin(), list.end());
    std::map<std::string_view, int> copies;
    for (std::string_view brand : list) ++copies[brand];
    // The list is 193 - 181 = 12 entries longer than the set of brands. Twelve brands with exactly
    // two copies account for all of them, so none can occur three times.
    int doubled = 0;
    for (const auto& [brand, count] : copies) {
        if (count == 2) {
            ++doubled;
            const auto first = std::find(list.begin(), list.end(), brand);
            EXPECT_EQ(*(first + 1), brand) << "copies of " << brand << " are not adjacent";
        }
    }
    EXPECT_EQ(doubled, 12);
}

TEST(MaterialCatalogue, KindsAndBrandsByKind) {
    std::map<MaterialKind, int> byKind;
    for (const PaintMaterial* row : everyRow()) {
        ++byKind[row->kind];
        // NoKind is what a failed lookup returns, so this also shows that each listed brand can be
        // found.
        EXPECT_NE(row->kind, MaterialKind::NoKind) << row->brand;
        // Thinners without reference data have a volatile share of 0 and would fail the check, so
        // they are left out.
        if (row->kind == MaterialKind::Thinner && row->hasReferenceData) {
            EXPECT_EQ(row->volatileShare, 100) << row->brand;
        }
    }
    // The five counts add up to the 181 rows: 25 + 70 + 4 + 34 + 48.
    EXPECT_EQ(byKind[MaterialKind::Primer], 25);
    EXPECT_EQ(byKind[MaterialKind::Enamel], 70);
    EXPECT_EQ(byKind[MaterialKind::Putty], 4);
    EXPECT_EQ(byKind[MaterialKind::Varnish], 34);
    EXPECT_EQ(byKind[MaterialKind::Thinner], 48);
    EXPECT_EQ(kindText(MaterialKind::Enamel), "эмали");
    EXPECT_EQ(kindText(MaterialKind::NoKind), "");
}

TEST(MaterialCatalogue, FindsRowsExactly) {
    const PaintMaterial& nc11 = MaterialCatalogue::find("НЦ-11");
    EXPECT_EQ(nc11.kind, MaterialKind::Enamel);
    EXPECT_EQ(nc11.volatileShare, 74.5);
    // Contents are percentages of the volatile part, not of the whole paint: these five add up to
    // 100 although the volatile share is 74.5.
    const std::map<std::string, double> expected = {
        {"1042", 10}, {"1061", 15}, {"1210", 25}, {"1240", 25}, {"0621", 25}};
    for (Substance s : kVolatileSubstances) {
        const auto it = expected.find(std::string(code(s)));
        // Substances outside the list must be exactly 0, so a content stored under the wrong
        // substance fails twice.
        EXPECT_EQ(nc11.contentOf(s), it == expected.end() ? 0 : it->second) << code(s);
    }
    EXPECT_EQ(MaterialCatalogue::find("ПЭ-220").kind, MaterialKind::Varnish);
    EXPECT_EQ(MaterialCatalogue::find("ПЭ-220").volatileShare, 35);
    EXPECT_EQ(MaterialCatalogue::find("ПФ-002").kind, MaterialKind::Primer);
    EXPECT_EQ(MaterialCatalogue::find("ГФ-92").volatileShare, 51);
    // Reference data can exist without a breakdown: the volatile share is known here while every
    // content is 0. Zero contents alone therefore do not mean that a row has no data.
    const PaintMaterial& none = MaterialCatalogue::find("В-ПЭ-1179");
    EXPECT_TRUE(none.hasReferenceData);
    EXPECT_EQ(none.volatileShare, 74);
    for (double c : none.content) EXPECT_EQ(c, 0);
}

TEST(MaterialCatalogue, LookAlikeLettersCaseAndBlanksMiss) {
    // Latin X and C in the primers, Cyrillic Х and С in the enamels.
    EXPECT_EQ(MaterialCatalogue::find("XC-010").kind, MaterialKind::Primer);
    EXPECT_EQ(MaterialCatalogue::find("ХС-119").kind, MaterialKind::Enamel);
    // Matching is exact: a look-alike letter, lower case, a blank before or after, and a doubled
    // blank inside each miss, and so does the empty brand.
    for (const char* miss :
         {"ХС-010", "XC-119", "нц-11", "НЦ-11 ", " НЦ-11", "", "Бакелитовый  лак 180"}) {
        const PaintMaterial& m = MaterialCatalogue::find(miss);
        EXPECT_TRUE(m.brand.empty()) << miss;
        EXPECT_EQ(m.kind, MaterialKind::NoKind) << miss;
        EXPECT_EQ(m.volatileShare, 0) << miss;
    }
    EXPECT_EQ(MaterialCatalogue::find("Бакелитовый лак 180").volatileShare, 57);
    EXPECT_EQ(MaterialCatalogue::find("№645").kind, MaterialKind::Thinner);
    EXPECT_EQ(MaterialCatalogue::find("М").kind, MaterialKind::Thinner);
}

TEST(MaterialCatalogue, MendedRows) {
    EXPECT_EQ(MaterialCatalogue::find("НЦ-211").volatileShare, 76);
    const PaintMaterial& rfg = MaterialCatalogue::find("РФГ");
    // The two contents make up the full 100 percent, which leaves nothing for any other substance.
    EXPECT_EQ(contentOf(rfg, "1042"), 75);
    EXPECT_EQ(contentOf(rfg, "1061"), 25);
    EXPECT_EQ(contentOf(rfg, "1119"), 0);
}

TEST(MaterialCatalogue, RowsWithoutReferenceDataAreMarked) {
    int withData = 0;
    for (const PaintMaterial* row : everyRow()) {
        if (row->hasReferenceData) {
            ++withData;
            continue;
        }
        // A row marked as having no data must hold zeros, since the calculation runs on with them
        // after its message.
        EXPECT_EQ(row->volatileShare, 0) << row->brand;
        for (double c : row->content) EXPECT_EQ(c, 0) << row->brand;
    }
    // The other 151 of the 181 rows are brands that can be chosen but have no reference data.
    EXPECT_EQ(withData, 30);
    EXPECT_FALSE(MaterialCatalogue::find("ГФ-017").hasReferenceData);
}

// The compiled table is the data file, value for value; each content comes from the column the
// substance table names for its substance.
TEST(MaterialCatalogue, MatchesTheDataFile) {
    std::ifstream in(TARVESKO_CATALOGUE_CSV);
    ASSERT_TRUE(in) << TARVESKO_CATALOGUE_CSV;
    // Splits at plain commas, which works because the line is first cut at its first double quote;
    // a quoted field and all that follows it are dropped. A line without a quote is used whole, as
    // find then returns npos.
    const auto fieldsOf = [](const std::string& line) {
        std::vector<std::string> f;
        std::stringstream fields(line.substr(0, line.find('"')));
        for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
        return f;
    };
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = fieldsOf(line);
    // Columns are located by their header names, so the order of the substance columns in the file
    // does not matter.
    std::array<std::size_t, kVolatileCount> column{};
    for (std::size_t i = 0; i < kVolatileCount; ++i) {
        const auto at = std::find(header.begin(), header.end(), kSubstances[i].csvColumn);
        // Stops the test here, because a column index past the header would later read outside the
        // fields.
        ASSERT_NE(at, header.end()) << kSubstances[i].csvColumn;
        column[i] = static_cast<std::size_t>(at - header.begin());
    }
    std::size_t count = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> f = fieldsOf(line);
        // getline yields no field after a trailing comma, and a cut line is shorter still. Padding
        // with empty texts makes every index below valid.
        f.resize(header.size());
        ++count;
        const PaintMaterial& row = MaterialCatalogue::find(f[0]);
        // A miss would return an empty brand, so this also proves that the row was found.
        EXPECT_EQ(row.brand, f[0]);
        EXPECT_EQ(row.listedTwice, f[2] == "1") << f[0];
        EXPECT_EQ(row.hasReferenceData, !f[3].empty()) << f[0];
        // An empty volatile share is how the file says that a brand has no reference data; the
        // table stores it as 0.
        EXPECT_EQ(row.volatileShare, f[3].empty() ? 0 : std::stod(f[3])) << f[0];
        for (std::size_t i = 0; i < kVolatileCount; ++i) {
            const std::string& v = f[column[i]];
            EXPECT_EQ(row.content[i], v.empty() ? 0 : std::stod(v))
                << f[0] << " " << header[column[i]];
        }
    }
    // The loop shows that each line of the file is in the table; the equal count shows that the
    // table has no rows beyond them.
    EXPECT_EQ(count, everyRow().size());
}

}  // namespace
}  // namespace tarvesko
