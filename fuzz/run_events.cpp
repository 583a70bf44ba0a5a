// SPDX-License-Identifier: MIT
#include "fuzz/run_events.h"

#include <array>
#include <string_view>

#include "calc/messages.h"
#include "calc/numbers.h"
#include "fuzz/canonical_text.h"
#include "fuzz/fuzz_check.h"

namespace tarvesko::fuzz {
namespace {

// Every event of a run by its place among the run's steps; a later step never comes first.
enum Step {
    BrandMissing,
    MethodMissing,
    NoReferenceData,
    InputOutOfRange,
    CommaFractionIgnored,
    TooManyDays,
    TooFewDays,
    ZeroDays,
    DailyMassShown,
    PaintingTimeShown,
    ZeroPaintingTime,
    ZeroDryingTime,
    ResultOutOfRange,
    // Divides the run: Text5 and Text6 events before this step show results, those after it belong
    // to the error outcome, so a new step must go on the proper side.
    ReportRendered,
    ReportNotWritten,
    FirstOutcome,   // Text5 of the error outcome, or the report shown
    SecondOutcome,  // Text6 of the error outcome
};

struct FixedMessage {
    std::string_view text;
    Step step;
};

const std::array<FixedMessage, 11> kFixedMessages = {{
    {messages::kBrandMissing, BrandMissing},
    {messages::kMethodMissing, MethodMissing},
    {messages::kNoReferenceData, NoReferenceData},
    {messages::kInputOutOfRange, InputOutOfRange},
    {messages::kCommaFractionIgnored, CommaFractionIgnored},
    {messages::kTooManyDays, TooManyDays},
    {messages::kTooFewDays, TooFewDays},
    {messages::kZeroDays, ZeroDays},
    {messages::kZeroPaintingTime, ZeroPaintingTime},
    {messages::kZeroDryingTime, ZeroDryingTime},
    {messages::kResultOutOfRange, ResultOutOfRange},
}};

// Matches by the whole text. The message about an unwritten report contains the path, so it cannot
// sit in the fixed table and is built here for comparison; a text that matches nothing ends in
// fail.
Step messageStep(const std::string& text, const std::string& reportPath) {
    for (const FixedMessage& message : kFixedMessages)
        if (text == message.text) return message.step;
    if (text == messages::reportNotWritten(reportPath)) return ReportNotWritten;
    fail("every message is one of the run's messages", text);
}

}  // namespace

void checkRunEvents(const std::vector<RunEvent>& events, const InputErrorFlags& flags,
                    const std::string& reportPath, char separator) {
    // One below BrandMissing, which is 0, so a run may begin at any step. With no events it stays
    // -1 and the outcome check after the loop fails.
    int previous = -1;
    bool anyMessage = false;
    bool errorOutcome = false;
    for (const RunEvent& event : events) {
        Step step{};
        switch (event.kind) {
            case RunEvent::Message:
                step = messageStep(event.text, reportPath);
                anyMessage = true;
                break;
            case RunEvent::Text5:
            case RunEvent::Text6: {
                const bool mass = event.kind == RunEvent::Text5;
                // The same two event kinds occur in both halves of a run, so the step reached so
                // far tells them apart: Text5 after ZeroDays (7) is DailyMassShown (8), but after
                // ReportRendered (13) or ReportNotWritten (14) it is FirstOutcome (15).
                if (previous < static_cast<int>(ReportRendered)) {
                    step = mass ? DailyMassShown : PaintingTimeShown;
                    // The calculated result is not passed in, so the text is judged against the
                    // number read back from it.
                    const double value = numberOf(event.text, separator);
                    check(isCanonicalText(event.text, separator, value),
                          "Text5 and Text6 show canonical numbers", event.text);
                } else {
                    step = mass ? FirstOutcome : SecondOutcome;
                    check(event.text == messages::kInputError,
                          "the error outcome writes its text into Text5 and Text6", event.text);
                    errorOutcome = true;
                }
                break;
            }
            case RunEvent::ReportWritten:
                step = ReportRendered;
                break;
            case RunEvent::ShowReport:
                // Shares its step with the error outcome's Text5, so whichever of the two comes
                // second fails the order check.
                step = FirstOutcome;
                check(event.text == reportPath, "the report window shows the report path",
                      event.text);
                break;
        }
        // Strictly greater, so steps may be skipped but not repeated: a second Text5 before the
        // report gives 8 again, and 8 > 8 fails.
        check(static_cast<int>(step) > previous, "events come in the order of the steps, once",
              event.text);
        previous = step;
    }
    // A report is rendered in every run, whatever the flags.
    check(previous >= ReportRendered, "the run reaches its outcome");
    // Fails both ways: a message without a flag, or a flag without a message. A report that could
    // not be written counts as a message too, so it needs a flag and the error outcome.
    check(anyMessage == (flags.sum() != 0), "a flag is set exactly when a message was shown");
    check(errorOutcome == (flags.sum() != 0), "the outcome follows the flags");
    const bool shown = !events.empty() && events.back().kind == RunEvent::ShowReport;
    // Also catches a run that stops at ReportRendered or ReportNotWritten, where both are false.
    check(shown != errorOutcome, "exactly one outcome");
    // An error run that ends after Text5 leaves previous at 15 and fails here.
    if (errorOutcome) check(previous == SecondOutcome, "both results read as an input error");
}

}  // namespace tarvesko::fuzz
