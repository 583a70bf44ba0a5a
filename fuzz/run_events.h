// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "calc/calculation_run.h"

namespace tarvesko::fuzz {

struct RunEvent {
    enum Kind { Message, Text5, Text6, ReportWritten, ShowReport } kind;
    std::string text;
    bool operator==(const RunEvent&) const = default;
};

// The window of a run, remembering every call in order. The report writer adds ReportWritten.
class RecordingWindow final : public RunWindow {
  public:
    void showMessage(const std::string& text) override {
        events.push_back({RunEvent::Message, text});
    }
    void setText5(const std::string& text) override { events.push_back({RunEvent::Text5, text}); }
    void setText6(const std::string& text) override { events.push_back({RunEvent::Text6, text}); }
    void showReportFile(const std::string& path, const RunOutcome&) override {
        events.push_back({RunEvent::ShowReport, path});
    }
    std::vector<RunEvent> events;
};

// Checks that the events come in the order of the run's steps, each message known and at most
// once, the two results shown as canonical numbers, and the outcome agreeing with the messages
// and the flags. Aborts with the broken property otherwise.
void checkRunEvents(const std::vector<RunEvent>& events, const InputErrorFlags& flags,
                    const std::string& reportPath, char separator);

}  // namespace tarvesko::fuzz
