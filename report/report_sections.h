// SPDX-License-Identifier: MIT
#pragma once

#include "calc/calculation_run.h"
#include "report/report_lines.h"
#include "report/report_writer.h"

namespace tarvesko::report {

void writeHeading(ReportLines& lines, const ReportValues& v);
void writeCalculations(ReportLines& lines, const ReportValues& v);
void writeSummary(ReportLines& lines, const ReportValues& v);
void writeFooter(ReportLines& lines, const ReportFooter& footer);

// f_p as the report prints it: nothing at all when no material was found.
inline std::string volatileShareText(const ReportLines& lines, const ReportValues& v) {
    if (v.material.kind == MaterialKind::NoKind) return {};
    return lines.number(v.material.volatileShare);
}

}  // namespace tarvesko::report
