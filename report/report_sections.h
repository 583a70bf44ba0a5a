// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "calc/calculation_run.h"
#include "report/report_sink.h"
#include "report/report_writer.h"
#include "report/windows1251_html.h"

namespace tarvesko::report {

// The sections in the order of the file. Each is compiled for the file's sink, Windows1251Html,
// and for any other sink through ReportSink.
template <class Out>
void writeHeading(Out& out, const ReportValues& v);
template <class Out>
void writeCalculations(Out& out, const ReportValues& v);
template <class Out>
void writeSummary(Out& out, const ReportValues& v);
template <class Out>
void writeFooter(Out& out, const ReportFooter& footer);

// f_p as the report prints it: nothing at all when no material was found.
inline std::optional<double> volatileShare(const ReportValues& v) {
    if (v.material.kind == MaterialKind::NoKind) return std::nullopt;
    return v.material.volatileShare;
}

}  // namespace tarvesko::report
