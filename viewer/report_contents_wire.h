// SPDX-License-Identifier: MIT
#pragma once

// What a report was written from, on the link: the outcome of each run (its messages, flags, the
// texts as taken with the numbers they read as and the texts as typed, the material and method as
// used, every number of its result, its separator and time) and, for a source's report, the
// source's summary. The numbers travel as their bits, so the viewer's exports hold exactly what the
// report was written from.

#include <optional>
#include <string>

#include "report/source_report.h"
#include "viewer/wire_format.h"

namespace tarvesko::viewer {

void putContents(std::string& out, const ReportSubject& subject);

// Nothing when the fields are not those of a report's contents: a value out of its range (a
// kind, a flag, a separator, a method not in the table, a number that is not finite) included.
std::optional<ReportContents> readContents(wire::Reader& in);

}  // namespace tarvesko::viewer
