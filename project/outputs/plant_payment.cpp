// SPDX-License-Identifier: MIT
#include "project/outputs/plant_payment.h"

#include <chrono>

#include "calc/csv_field.h"
#include "calc/numbers.h"
#include "calc/payment_rates.h"
#include "calc/pollutant_names.h"
#include "export/export_facts.h"
#include "files/failure_message.h"

namespace tarvesko::project {
namespace {

namespace text {

// Prices a plant's yearly emissions and gives the result in several forms: a CSV file, table rows,
// explanatory lines and a one-line summary. Masses summed in a PlantBalance go through
// plantPayment, together with the terms paymentTermsOf takes from the plant, and the Payment that
// comes back is what each form is laid out from. The CSV sink gathers source by source and prices
// only in finish(), since a substance's payment needs its mass over the whole plant. A substance
// without a rate and a sum beyond reckoning are kept apart throughout: the first still leaves a
// total, the second leaves none.
constexpr std::string_view kColumns[] = {
    "Код вещества",         "Наименование вещества", "Выброс после очистки, т/год",
    "Ставка платы, руб./т", "Коэффициент",           "Плата, руб."};
constexpr std::string_view kNoRate = "нет ставки";
// Seven fields, in the order finish() appends them; a column added here needs its field in each
// substance's line and one more comma in the total's.
constexpr std::string_view kCsvHeader =
    "code,official_name,t_per_year,rate_rub_per_t,coefficient,payment_rub,note\n";
constexpr std::string_view kCsvNoRate =
    "нет ставки: вещества нет в перечне загрязняющих веществ, плата не начисляется";
constexpr std::string_view kCsvBeyond =
    "плата не вычисляется: выброс вне пределов, в которых ее можно сосчитать";
constexpr std::string_view kBeyond =
    "Плата не вычисляется: выброс вещества вне пределов, в которых ее можно сосчитать; итога нет.";
constexpr std::string_view kRule =
    "Плата за вещество = выброс после очистки за год, т × ставка года, руб./т × коэффициент, "
    "округлена до копейки; итого - сумма плат по веществам.";
constexpr std::string_view kEstimate =
    "Это оценка для планирования и проверки декларации о плате, а не сама декларация; ставку "
    "перед подачей декларации сверьте с опубликованным распоряжением.";
constexpr std::string_view kWriteFailed = "записать файл";

}  // namespace text

constexpr int kKopecks = 2;
// 12345 kopecks give 123.45. The quotient is a binary double, so the cells made from it carry
// kKopecks decimals.
double roubles(std::int64_t kopecks) { return static_cast<double>(kopecks) / 100; }

// Quoting matters here: the notes, such as kCsvNoRate, have commas of their own, which would
// otherwise split the field.
void appendField(std::string& out, std::string_view field) {
    appendCsvField(out, field, kRfc4180Quoting);
}

class PaymentCsv final : public PlantSink {
  public:
    std::string_view name() const override { return kPaymentCsvName; }

    void add(std::size_t, const Source&, const SourceOutcome& outcome) override {
        balance_.add(outcome);
    }

    bool finish(const OutputFolder& folder, const Plant& plant, const Totals&,
                std::string& message) override {
        // PlantOutputStream has already fixed the plant's year through withPaymentYear, so there
        // yearNow() doesn't decide the rates.
        const Payment payment = plantPayment(balance_, paymentTermsOf(plant, yearNow()));
        std::string csv(text::kCsvHeader);
        const std::string coefficient = programNumberText(payment.terms.coefficient);
        for (const PaymentLine& line : payment.lines) {
            appendField(csv, code(line.substance));
            csv.push_back(',');
            appendField(csv, inventoryName(line.substance));
            csv.append(",").append(programNumberText(line.tonnes)).append(",");
            // The point is passed whatever separator the user chose, because a decimal comma would
            // start a new field. Without a rate the field stays empty and the note says why.
            if (line.rate) csv.append(rateText(*line.rate, '.'));
            csv.append(",").append(coefficient).append(",");
            if (line.payment) csv.append(roublesText(*line.payment, '.'));
            csv.push_back(',');
            // The missing rate is tested first, so the note about a sum beyond reckoning goes only
            // to a substance that has a rate.
            if (!line.rate)
                appendField(csv, text::kCsvNoRate);
            else if (!line.payment)
                appendField(csv, text::kCsvBeyond);
            csv.push_back('\n');
        }
        // Five commas after the label put the total in the sixth field, payment_rub; the comma
        // before the line's end leaves the note empty.
        csv.append(kPaymentTotal).append(",,,,,");
        if (!payment.beyondReckoning) csv.append(roublesText(payment.total, '.'));
        csv.append(",\n");
        const std::unique_ptr<OwnFileWriter> file = folder.startFile(std::string(kPaymentCsvName));
        // A file that could not be started, a failed write and a failed finish all end in the one
        // message below.
        if (file && file->write(csv) && file->finish()) return true;
        message = failureMessage(text::kWriteFailed, folder.pathOf(kPaymentCsvName));
        return false;
    }

  private:
    PlantBalance balance_;
};

}  // namespace

const InventoryTable kPaymentTable{kPaymentSheet, text::kColumns};

PaymentTerms paymentTermsOf(const Plant& plant, int currentYear) {
    return {plant.paymentYear.value_or(defaultPaymentYear(currentYear)), plant.paymentCoefficient};
}

// Writes the year into the plant, so that files finished at different moments, even across New
// Year, are priced by the same year's rates. A year already set is kept.
Plant withPaymentYear(Plant plant, int currentYear) {
    plant.paymentYear = paymentTermsOf(plant, currentYear).year;
    return plant;
}

int yearNow() { return exports::localTimeOf(std::chrono::system_clock::now()).year; }

Payment plantPayment(const PlantBalance& balance, const PaymentTerms& terms) {
    return paymentOf(balance.emittedMasses(), terms);
}

// Each row has six cells, matching kColumns: appendSubstance gives the first two. A substance with
// a rate but an empty last cell is one whose payment could not be reckoned.
std::vector<InventoryRow> paymentRows(const Payment& payment) {
    std::vector<InventoryRow> rows;
    for (const PaymentLine& line : payment.lines) {
        InventoryRow row;
        appendSubstance(row, line.substance);
        row.push_back(numberCell(line.tonnes, kEmissionDecimals));
        row.push_back(line.rate ? numberCell(roubles(*line.rate), kKopecks)
                                : textCell(text::kNoRate));
        row.push_back(numberCell(payment.terms.coefficient));
        row.push_back(line.payment ? numberCell(roubles(*line.payment), kKopecks)
                                   : InventoryCell{});
        rows.push_back(std::move(row));
    }
    InventoryRow total(6);
    total[0] = textCell(kPaymentTotal);
    // Left empty when beyond reckoning, so that a partial sum isn't taken for the plant's payment.
    if (!payment.beyondReckoning) total[5] = numberCell(roubles(payment.total), kKopecks);
    rows.push_back(std::move(total));
    return rows;
}

// Four lines at least: the year, the rule, the rates' source and the estimate's caveat. The two
// conditional ones come before the caveat, which stays last.
std::vector<std::string> paymentLines(const Payment& payment, char decimalSeparator) {
    std::vector<std::string> lines;
    std::string year = "Год ставок: " + std::to_string(payment.terms.year) + "; коэффициент: " +
                       formatNumber(payment.terms.coefficient, decimalSeparator) + ".";
    lines.push_back(std::move(year));
    lines.emplace_back(text::kRule);
    std::string source = "Источник ставок: ";
    source.append(kPaymentRatesSource).append(".");
    lines.push_back(std::move(source));
    if (payment.unpriced)
        lines.push_back("Вещества без ставки («" + std::string(text::kNoRate) +
                        "») не входят в перечень загрязняющих веществ, и плата за них не "
                        "начисляется.");
    if (payment.beyondReckoning) lines.emplace_back(text::kBeyond);
    lines.emplace_back(text::kEstimate);
    return lines;
}

std::string paymentSummary(const Payment& payment, char decimalSeparator) {
    std::string line =
        "Плата за выбросы после очистки за " + std::to_string(payment.terms.year) +
        " год (коэффициент " + formatNumber(payment.terms.coefficient, decimalSeparator) +
        ", оценка): " +
        (payment.beyondReckoning ? std::string("не вычисляется")
                                 : roublesText(payment.total, decimalSeparator) + " руб.");
    // Codes of the substances without a rate, joined by commas; if there are none, the sentence is
    // left out.
    std::string unpriced;
    for (const PaymentLine& l : payment.lines)
        if (!l.rate) unpriced.append(unpriced.empty() ? "" : ", ").append(code(l.substance));
    if (!unpriced.empty())
        line.append(" Без ставки, не оплачивается: ").append(unpriced).append(".");
    return line;
}

std::unique_ptr<PlantSink> paymentCsvSink() { return std::make_unique<PaymentCsv>(); }

}  // namespace tarvesko::project
