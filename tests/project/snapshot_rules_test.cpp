// SPDX-License-Identifier: MIT
#include "project/file/snapshot_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/test_entries.h"

namespace tarvesko::project {
namespace {

// Every snapshot this program takes passes: each brand of the catalogue, with data or without,
// a user's entry, and a brand of no list as typed.
TEST(SnapshotRules, EverySnapshotTheProgramTakesPasses) {
    MaterialSet materials;
    // The two contents add up to 60 + 40.05 = 100.05, the largest sum the table of cases below
    // still expects to pass. The assertion stops the test if the set refuses the entry, because
    // the loop would otherwise run without a user's brand and prove less than it claims.
    ASSERT_TRUE(materials.put(testsupport::testEntry(
        "Эмаль «Особая»", {.volatileShare = 55.5,
                           // Rounded figures a little over 100 together.
                           .content = {{Substance::Xylene, 60}, {Substance::Toluene, 40.05}},
                           .source = "Паспорт безопасности № 12"})));
    // Counts the brands visited, so that an empty or badly shortened list fails the test instead
    // of passing it with nothing checked.
    std::size_t checked = 0;
    for (std::string_view brand : materials.brandList()) {
        SCOPED_TRACE(std::string(brand));
        EXPECT_EQ(snapshotFault(snapshotOf(materials, brand)), std::nullopt);
        ++checked;
    }
    EXPECT_GT(checked, 100u);
    // The byte 0xFF never occurs in valid UTF-8, so this brand can't match a listed one, and its
    // snapshot must still pass.
    EXPECT_EQ(snapshotFault(snapshotOf(materials,
                                       "\xff нет такой\0"
                                       "марки")),
              std::nullopt);
}

// The valid starting point for each case below. Its contents add up to exactly 100, so a small
// extra content tests the limit of the sum alone, and it names a source, which a user's entry must
// have.
MaterialSnapshot userEntry() {
    MaterialSnapshot snapshot;
    snapshot.brand = "ПФ-115 своя";
    snapshot.kind = MaterialKind::Enamel;
    snapshot.volatileShare = 45;
    // Contents are indexed by substance: the faults expected below tie 4 to xylene, 11 to toluene
    // and 1 to cyclohexanone. A change in that order breaks these cases.
    snapshot.content[4] = 50;
    snapshot.content[2] = 50;
    snapshot.hasReferenceData = true;
    snapshot.origin = MaterialOrigin::User;
    snapshot.userSource = "ТУ 6-10-1642-77";
    return snapshot;
}

// The change is a plain function pointer, so only lambdas that capture nothing fit here.
struct Case {
    const char* what;
    void (*change)(MaterialSnapshot&);
    const char* fault;  // a part of it; nullptr when it passes
};

TEST(SnapshotRules, TheBoundsOfTheMaterialsFilesHold) {
    const Case cases[] = {
        {"as entered", [](MaterialSnapshot&) {}, nullptr},
        {"a share of 100", [](MaterialSnapshot& s) { s.volatileShare = 100; }, nullptr},
        {"a negative zero", [](MaterialSnapshot& s) { s.content[0] = -0.0; }, nullptr},
        {"a sum of 100.05", [](MaterialSnapshot& s) { s.content[0] = 0.05; }, nullptr},
        {"a sum of 100.06", [](MaterialSnapshot& s) { s.content[0] = 0.06; }, "в сумме"},
        {"a content of 100",
         [](MaterialSnapshot& s) {
             // Cleared first so that the sum stays at 100; with the 50 left in, it would be 150
             // and the case would fail on the sum.
             s.content[2] = 0;
             s.content[4] = 100;
         },
         nullptr},
        {"a content above 100",
         [](MaterialSnapshot& s) {
             // The value 100.5 breaks the limit of the sum as well as its own, and the fault
             // expected is the one that names the field.
             s.content[2] = 0;
             s.content[4] = 100.5;
         },
         "поле xylene"},
        {"a negative content", [](MaterialSnapshot& s) { s.content[11] = -1; }, "поле toluene"},
        {"a share above 100", [](MaterialSnapshot& s) { s.volatileShare = 100.01; },
         "поле volatile_share"},
        {"a share of 0", [](MaterialSnapshot& s) { s.volatileShare = 0; }, "поле volatile_share"},
        {"a NaN share", [](MaterialSnapshot& s) { s.volatileShare = std::nan(""); }, "не число"},
        {"an infinite content",
         [](MaterialSnapshot& s) { s.content[1] = std::numeric_limits<double>::infinity(); },
         "поле cyclohexanone"},
        {"a kind out of range", [](MaterialSnapshot& s) { s.kind = static_cast<MaterialKind>(9); },
         "поле kind"},
        {"a user's entry without a source", [](MaterialSnapshot& s) { s.userSource.clear(); },
         "поле source"},
        {"a brand with a line break", [](MaterialSnapshot& s) { s.brand = "ПФ\n115"; },
         "поле brand"},
        {"data of a brand said to have none",
         [](MaterialSnapshot& s) { s.origin = MaterialOrigin::NoData; }, "происхождение"},
        {"a catalogue row with a user's source",
         [](MaterialSnapshot& s) { s.origin = MaterialOrigin::Methodology; }, "происхождение"},
        {"a brand of no list with a composition",
         [](MaterialSnapshot& s) { s.kind = MaterialKind::NoKind; }, "нет в справочнике"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh entry for each case keeps one change from leaking into the next.
        MaterialSnapshot snapshot = userEntry();
        c.change(snapshot);
        const std::optional<std::string> fault = snapshotFault(snapshot);
        if (!c.fault) {
            EXPECT_EQ(fault, std::nullopt);
        } else {
            ASSERT_TRUE(fault);
            // Only a part of the text is compared, so the wording around it may change; the whole
            // fault is printed when the part is missing.
            EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
        }
    }
}

}  // namespace
}  // namespace tarvesko::project
