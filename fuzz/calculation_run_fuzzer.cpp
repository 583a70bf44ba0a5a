// SPDX-License-Identifier: MIT
// The whole calculation run on any texts in the nine fields, either split state and either
// separator: the messages come in step order, the outcome follows them, its numbers are those its
// texts read as, a number cut at a comma is told exactly when one was typed, the report has its
// form, and a second run on the same input does exactly the same.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>

#include "calc/calculation_run.h"
#include "calc/messages.h"
#include "calc/numbers.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzzed_run_input.h"
#include "fuzz/leading_number_reference.h"
#include "fuzz/report_form.h"
#include "fuzz/run_events.h"
#include "report/report_writer.h"

namespace {

using namespace tarvesko;
using namespace tarvesko::fuzz;

const ReportFooter kFooter{"Тарвеско, версия 1.01 beta", "http://www.example.org/tarvesko/",
                           "tarvesko@example.org"};
const std::string kReportPath = "/nowhere/tarvesko.htm";

struct RunRecord {
    std::vector<RunEvent> events;
    std::string report;
    int flagSum;
};

RunRecord runOnce(const FuzzedRun& run, bool checkForm) {
    RecordingWindow window;
    std::string report;
    RunSetup setup;
    setup.decimalSeparator = run.decimalSeparator;
    setup.reportPath = kReportPath;
    setup.writeReport = [&](const std::string&, const RunOutcome& outcome) {
        window.events.push_back({RunEvent::ReportWritten, {}});
        report = renderReport(outcome.values(), kFooter);
        if (checkForm) checkReportForm(report, outcome.values(), kFooter);
        return !run.reportFails;
    };
    const RunOutcome outcome = runCalculation(run.input, window, setup);
    const InputErrorFlags& flags = outcome.flags;
    // The outcome holds the very messages the window was shown, in their order.
    std::vector<std::string> shown;
    for (const RunEvent& event : window.events)
        if (event.kind == RunEvent::Message) shown.push_back(event.text);
    check(outcome.messages == shown, "the outcome's messages are those shown, in order");
    checkRunEvents(window.events, flags, kReportPath, run.decimalSeparator);
    // The exports and a plant's working time take these numbers for what the texts say.
    const CalculationInput& taken = outcome.input;
    const InputNumbers& numbers = outcome.numbers;
    for (const auto& [text, number] : {std::pair{&taken.annualMass, numbers.annualMass},
                                       std::pair{&taken.paintingHours, numbers.paintingHours},
                                       std::pair{&taken.paintingMinutes, numbers.paintingMinutes},
                                       std::pair{&taken.dryingHours, numbers.dryingHours},
                                       std::pair{&taken.dryingMinutes, numbers.dryingMinutes},
                                       std::pair{&taken.workingDays, numbers.workingDays}})
        check(std::bit_cast<std::uint64_t>(numberOf(*text, run.decimalSeparator)) ==
                  std::bit_cast<std::uint64_t>(number),
              "each of the outcome's numbers is what its normalised text reads as", *text);
    bool commaTyped = false;
    const CalculationInput& in = run.input;
    for (const std::string* text : {&in.annualMass, &in.paintingHours, &in.paintingMinutes,
                                    &in.workingDays, &in.dryingHours, &in.dryingMinutes})
        commaTyped = commaTyped || referenceFractionAfterComma(*text);
    const RunEvent commaMessage{RunEvent::Message, std::string(messages::kCommaFractionIgnored)};
    check(commaTyped == (std::find(window.events.begin(), window.events.end(), commaMessage) !=
                         window.events.end()),
          "a number cut at a comma is told exactly when one was typed");
    return {window.events, report, flags.sum()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzedRun run = decodeRun(data, size);
    const RunRecord first = runOnce(run, true);
    const RunRecord second = runOnce(run, false);
    check(first.events == second.events && first.report == second.report &&
              first.flagSum == second.flagSum,
          "two runs on the same input give the same displays and the same report");
    return 0;
}
