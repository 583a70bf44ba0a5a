// SPDX-License-Identifier: MIT
#include "calc/method_table.h"

#include <gtest/gtest.h>

namespace tarvesko {
namespace {

TEST(MethodTable, ElevenMethodsInListOrder) {
    const auto rows = MethodTable::rows();
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.front().name, "Пневматический");
    EXPECT_EQ(rows.back().name, "Покрытие лаком деревянных изделий");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The two shares split the whole solvent release between painting and drying: Окунание has
        // 28 for painting, which leaves 72 for drying.
        EXPECT_EQ(rows[i].paintingReleaseShare + rows[i].dryingReleaseShare, 100) << rows[i].name;
        // Compares two truth values, so it also demands that the first six rows have an aerosol
        // share other than 0.
        EXPECT_EQ(rows[i].aerosolShare == 0, i >= 6) << rows[i].name;  // the last five: none
        // Compares addresses: the lookup must return the table's own row, and a name repeated
        // further down would fail here.
        EXPECT_EQ(&findMethod(rows[i].name), &rows[i]);
    }
}

TEST(MethodTable, Shares) {
    const ApplicationMethod& electrostatic = findMethod("Электростатический");
    EXPECT_EQ(electrostatic.aerosolShare, 0.3);
    EXPECT_EQ(electrostatic.paintingReleaseShare, 50);
    EXPECT_EQ(electrostatic.dryingReleaseShare, 50);
    EXPECT_EQ(findMethod("Безвоздушный").aerosolShare, 2.5);
    EXPECT_EQ(findMethod("Пневмоэлектростатический").aerosolShare, 3.5);
    EXPECT_EQ(findMethod("Окунание").aerosolShare, 0);
    EXPECT_EQ(findMethod("Окунание").paintingReleaseShare, 28);
}

TEST(MethodTable, MissesGiveZeros) {
    // Names match exactly, without trimming or case folding.
    for (const char* miss : {"", "пневматический", "Пневматический ", "Окунание\n"}) {
        // A miss still yields a valid reference, so callers tell it by the empty name.
        const ApplicationMethod& m = findMethod(miss);
        EXPECT_TRUE(m.name.empty()) << miss;
        EXPECT_EQ(m.aerosolShare, 0);
        EXPECT_EQ(m.paintingReleaseShare, 0);
        EXPECT_EQ(m.dryingReleaseShare, 0);
    }
}

}  // namespace
}  // namespace tarvesko
