// SPDX-License-Identifier: MIT
#pragma once

// The plant's payment for its emissions (calc/payment.h) in the files it hands on: priced from
// what the plant emits in all after gas cleaning (PlantBalance) at the year and coefficient of
// the plant's fields; payment.csv for other programs, and the table and its lines for the
// inventory workbook's sheet and the plant's report.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/payment.h"
#include "project/outputs/inventory_files.h"
#include "project/outputs/inventory_tables.h"
#include "project/outputs/plant_sink.h"

namespace tarvesko::project {

// The sheet of inventory.xlsx; the plant's report heads its section kPaymentHeading.
inline constexpr std::string_view kPaymentSheet = "Плата";
inline constexpr std::string_view kPaymentHeading = "Плата за выбросы";
// The last row of the payment's tables.
inline constexpr std::string_view kPaymentTotal = "ИТОГО";

// code, name, t/year, rate, coefficient, payment.
extern const InventoryTable kPaymentTable;

// The year of the plant's fields, or the one priced when it states none (the current year, or
// the nearest the rates have); the plant's coefficient.
PaymentTerms paymentTermsOf(const Plant& plant, int currentYear);
// The calendar's year now, where the machine is.
int yearNow();
// The plant with the year its payment is priced at stated: its own, or that of `currentYear`. A
// plant's files are written for one such, so that each of them prices the same year, whenever
// its writing ends.
Plant withPaymentYear(Plant plant, int currentYear);

// The plant's payment from what it emits in all.
Payment plantPayment(const PlantBalance& balance, const PaymentTerms& terms);

// A line a substance (rate and payment in roubles, numbers; «нет ставки» for a substance without
// one), then kPaymentTotal with the sum.
std::vector<InventoryRow> paymentRows(const Payment& payment);
// What the plant's report says above the table: the year and coefficient, the rule, where the
// rates come from, that it is an estimate; and for a substance without a rate, why.
std::vector<std::string> paymentLines(const Payment& payment, char decimalSeparator);

// The payment in a line, for the window beside the plant's totals: «Плата за выбросы после
// очистки за 2027 год (коэффициент 1, оценка): 97,01 руб.», and the codes without a rate.
std::string paymentSummary(const Payment& payment, char decimalSeparator);

// payment.csv: code,official_name,t_per_year,rate_rub_per_t,coefficient,payment_rub,note — a
// line a substance the plant emits (after cleaning not 0), money to the kopeck; a substance
// without a rate has its mass, empty rate and payment and a note; the last line ИТОГО with the
// sum of the payments. UTF-8, points, LF, as the plant's other CSV files. Written at the end,
// from the year and coefficient of the plant handed to finish().
std::unique_ptr<PlantSink> paymentCsvSink();

}  // namespace tarvesko::project
