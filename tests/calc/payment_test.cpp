// SPDX-License-Identifier: MIT
// The rates compiled into the program are those of data/payment-rates.csv, and a plant's payment
// is each substance's mass × rate × coefficient rounded to the kopeck, summed.
#include "calc/payment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "calc/csv_table.h"
#include "calc/payment_rates.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

// "196.6" as 19660 kopecks, read digit by digit so that no double stands between.
std::optional<std::int64_t> kopecksOf(std::string_view text) {
    // Text without a point leaves kopecks at zero, so "983" gives 98300; empty text gives 0, not
    // an empty optional.
    std::int64_t roubles = 0, kopecks = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '.'; ++i) {
        if (text[i] < '0' || text[i] > '9') return {};
        roubles = roubles * 10 + (text[i] - '0');
    }
    int decimals = 0;
    // The first loop stops at the point or at the end; only at a point does the second loop run,
    // and its ++i steps over the point first.
    if (i < text.size())
        for (++i; i < text.size(); ++i, ++decimals) {
            // The count is checked before the digit is added, so a third decimal refuses the text
            // instead of being cut off. A second point is refused too, as it is no digit.
            if (text[i] < '0' || text[i] > '9' || decimals == 2) return {};
            kopecks = kopecks * 10 + (text[i] - '0');
        }
    // A single decimal stands for tens of kopecks: "196.6" has kopecks 6, made 60 here, and 196 *
    // 100 + 60 is 19660.
    if (decimals == 1) kopecks *= 10;
    return roubles * 100 + kopecks;
}

TEST(PaymentRates, EqualTheDataFileLineByLine) {
    const CsvTable table = readCsvTable(
        testsupport::readFile(TARVESKO_PAYMENT_RATES_CSV),
        {"code", "position", "rate_2026", "rate_2027", "rate_2028", "rate_2029", "rate_2030"},
        FieldSeparators::CommaOnly);
    // The checks below take fields by number, which means something only under the expected
    // header, so a wrong one stops the test here.
    ASSERT_TRUE(table.headerSeen);
    ASSERT_EQ(table.headerFault, "");
    std::set<std::string> seen;
    for (const CsvRecord& record : table.records) {
        // Must come before the fields are indexed; a faulty record ends the test rather than being
        // read.
        ASSERT_EQ(record.fault, "") << "line " << record.line;
        const std::string& code = record.fields[0];
        EXPECT_TRUE(seen.insert(code).second) << code << " twice";
        const auto found = std::find_if(kSubstances.begin(), kSubstances.end(),
                                        [&](const SubstanceFacts& s) { return s.code == code; });
        ASSERT_NE(found, kSubstances.end()) << code << " is no substance of ours";
        // kPaymentRates has no code to search by here: its entries are matched to kSubstances by
        // index, so the two tables must keep the same order.
        const PaymentRate& rate = kPaymentRates[std::size_t(found - kSubstances.begin())];
        EXPECT_EQ(std::to_string(rate.position), record.fields[1]) << code;
        for (std::size_t year = 0; year < kPaymentYears; ++year) {
            // Fields 0 and 1 are the code and the position, so year 0 reads field 2, rate_2026,
            // and year 4 reads field 6, rate_2030.
            EXPECT_EQ(kopecksOf(record.fields[2 + year]), rate.kopecksPerTonne[year])
                << code << " " << kFirstPaymentYear + int(year);
            // The same rate again through the lookup by substance and calendar year, which has to
            // turn 2026 into index 0.
            EXPECT_EQ(paymentRate(found->substance, kFirstPaymentYear + int(year)),
                      rate.kopecksPerTonne[year])
                << code << " " << kFirstPaymentYear + int(year);
        }
    }
    // Every substance but the one without a position in the list.
    EXPECT_EQ(seen.size(), kSubstances.size() - 1);
    // The codes seen are distinct and all belong to kSubstances, so the count above leaves exactly
    // one out; this pins down which.
    EXPECT_EQ(seen.count("****"), 0u);
    // 2027 is a year with rates, so the empty result comes from the substance and not from the
    // year.
    EXPECT_FALSE(paymentRate(Substance::EthyleneGlycolAcetate, 2027));
}

TEST(Payment, EachLineIsMassTimesRateTimesCoefficientToTheKopeckAndTheTotalTheirSum) {
    struct Case {
        double tonnes, coefficient;
        std::int64_t kopecks;  // at 2027's 196.6 roubles a tonne of 2902
    };
    for (const Case& c : {
             Case{1, 1, 19660}, Case{0.039481124375, 1, 776},  // 776.199...
             Case{0.0000254, 1, 0},         // 0.499...: below half a kopeck, nothing to pay
             Case{0.0000255, 1, 1},         // 0.501...
             Case{12.345678, 25, 6067901},  // a coefficient: 6067900.737...
             Case{3.5, 0, 0},               // a freed emission costs nothing, yet is listed
         }) {
        const EmittedMass mass{Substance::PaintAerosol, c.tonnes};
        // The one mass is passed as a pointer and a length of 1, followed by the year and the
        // coefficient.
        const Payment payment = paymentOf({&mass, 1}, {2027, c.coefficient});
        ASSERT_EQ(payment.lines.size(), 1u) << c.tonnes;
        // The line shows the rate before the coefficient: it stays 19660 even in the case with 25.
        EXPECT_EQ(payment.lines[0].rate, 19660);
        EXPECT_EQ(payment.lines[0].payment, c.kopecks) << c.tonnes << " × " << c.coefficient;
        EXPECT_EQ(payment.total, c.kopecks);
    }

    const std::vector<EmittedMass> plant = {{Substance::PaintAerosol, 0.0025432},
                                            {Substance::Xylene, 0},
                                            {Substance::EthyleneGlycolAcetate, 0.2},
                                            {Substance::Toluene, 0.0025432}};
    const Payment payment = paymentOf(plant, {2030, 1});
    ASSERT_EQ(payment.lines.size(), 3u);       // no line for what is not emitted
    EXPECT_EQ(payment.lines[0].payment, 333);  // 333.31...: 0.0025432 × 131060
    EXPECT_EQ(payment.lines[1].substance, Substance::EthyleneGlycolAcetate);
    // A substance without a rate still gets its line, with both values empty; it sets unpriced
    // below but does not stop the others from being summed.
    EXPECT_FALSE(payment.lines[1].rate);
    EXPECT_FALSE(payment.lines[1].payment);
    EXPECT_EQ(payment.lines[2].payment, 83);  // 83.34...: 0.0025432 × 32770
    EXPECT_TRUE(payment.unpriced);
    // The two ways differ here: 333.31... + 83.34... is 416.65..., which would round to 417, while
    // the rounded lines give 416.
    EXPECT_EQ(payment.total, 333 + 83);  // the rounded lines summed, not the sum rounded
}

// A mass beyond any plant's, or no number at all, has no payment, and the plant no total.
TEST(Payment, AMassBeyondReckoningIsNotPriced) {
    // 6e12 is an ordinary finite number, but 6e12 × 131060 × 1000 is about 7.9e20, past the
    // 9.22e18 a 64-bit integer holds. NaN compares false with everything, so a plain "too large"
    // check would let it through.
    for (const double tonnes : {1e300, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), 6e12}) {
        const std::vector<EmittedMass> plant = {{Substance::PaintAerosol, tonnes},
                                                {Substance::Xylene, tonnes},
                                                {Substance::Toluene, 1}};
        const Payment payment = paymentOf(plant, {2030, 1000});
        ASSERT_EQ(payment.lines.size(), 3u) << tonnes;
        EXPECT_FALSE(payment.lines[0].payment) << tonnes;
        EXPECT_FALSE(payment.lines[1].payment) << tonnes;
        // The ordinary line beside them keeps its payment, 1 × 32770 × 1000, yet the total below
        // is 0 and not this sum.
        EXPECT_EQ(payment.lines[2].payment, 32770000);
        EXPECT_TRUE(payment.beyondReckoning);
        EXPECT_EQ(payment.total, 0);
    }
    // The largest a line may be, and the sum of every substance's at it.
    const Payment most =
        paymentOf(std::vector<EmittedMass>{{Substance::PaintAerosol, 7.6e8}}, {2030, 1000});
    ASSERT_TRUE(most.lines[0].payment);
    EXPECT_FALSE(most.beyondReckoning);
    // The line is 7.6e8 × 131060 × 1000, about 9.96e16, and 14 of them make about 1.4e18.
    // Multiplying as double keeps the check itself from overflowing.
    EXPECT_LT(double(*most.lines[0].payment) * 14, 9.2e18);
}

TEST(Payment, YearsAndTexts) {
    EXPECT_FALSE(isPaymentYear(2025));
    EXPECT_TRUE(isPaymentYear(2026));
    EXPECT_TRUE(isPaymentYear(2030));
    EXPECT_FALSE(isPaymentYear(2031));
    // A year outside the range moves to the nearer end; one inside is kept.
    EXPECT_EQ(defaultPaymentYear(2019), 2026);
    EXPECT_EQ(defaultPaymentYear(2028), 2028);
    EXPECT_EQ(defaultPaymentYear(2035), 2030);
    EXPECT_EQ(paymentYearsText(), "2026–2030");
    std::string fault;
    EXPECT_EQ(paymentYearOf(" 2027 ", fault), 2027);
    // Spaces around the year are accepted above but not within it, and "02027" is refused although
    // its digits amount to 2027.
    for (std::string_view refused : {"2025", "2031", "", "20 27", "2027г", "-2027", "02027"}) {
        // Cleared each time, so that a message from the previous text cannot satisfy the search
        // below.
        fault.clear();
        EXPECT_FALSE(paymentYearOf(refused, fault)) << refused;
        EXPECT_NE(fault.find("ставки платы есть на 2026–2030 годы"), std::string::npos) << fault;
    }
    struct Coefficient {
        std::string_view typed;
        std::optional<double> value;
    };
    // Point and comma both separate decimals, and 0 and 1000 are themselves allowed. "1e2" would
    // be 100, within the range, but that notation is refused.
    for (const Coefficient& c :
         {Coefficient{"1", 1.0}, Coefficient{"0", 0.0}, Coefficient{"2,5", 2.5},
          Coefficient{" 1.15 ", 1.15}, Coefficient{"1000", 1000.0}, Coefficient{"1000.01", {}},
          Coefficient{"-1", {}}, Coefficient{"1e2", {}}, Coefficient{"1,2,3", {}},
          Coefficient{",", {}}, Coefficient{"", {}}, Coefficient{"nan", {}}}) {
        fault.clear();
        EXPECT_EQ(paymentCoefficientOf(c.typed, fault), c.value) << c.typed;
        // A message is left exactly when there is no value.
        EXPECT_EQ(fault.empty(), c.value.has_value()) << c.typed << ": " << fault;
    }
    EXPECT_EQ(roublesText(123456, ','), "1234,56");
    EXPECT_EQ(roublesText(5, '.'), "0.05");
    EXPECT_EQ(roublesText(1200, '.'), "12.00");
    // Unlike roublesText, which keeps two decimals, rateText drops trailing zeros, and the
    // separator with them when nothing follows: 98300 is "983".
    EXPECT_EQ(rateText(19660, '.'), "196.6");
    EXPECT_EQ(rateText(98300, ','), "983");
    EXPECT_EQ(rateText(590, ','), "5,9");
    EXPECT_EQ(rateText(12345, '.'), "123.45");
}

}  // namespace
}  // namespace tarvesko
