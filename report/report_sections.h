// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>

#include "calc/calculation_run.h"
#include "report/report_sink.h"
#include "report/report_writer.h"
#include "report/summary_table.h"
#include "report/windows1251_html.h"

namespace tarvesko::report {

// The sections in the order of the file. Each is compiled for the file's sink, Windows1251Html,
// for any other sink through ReportSink, and for the file and other sinks at once
// (FileAndPieces).
template <class Out>
void writeHeading(Out& out, const ReportValues& v);
template <class Out>
void writeCalculations(Out& out, const ReportValues& v);
template <class Out>
void writeSummary(Out& out, const ReportValues& v);
template <class Out>
void writeFooter(Out& out, const ReportFooter& footer);

// The parts of those sections, for a report of several runs (a project's source): the heading is
// the start of the document, then the run's own heading, which begins with the line of the source
// number; the summary is its title, then its table of the given rows.
template <class Out>
void writeDocumentStart(Out& out);
template <class Out>
void writeSourceLine(Out& out, std::string_view sourceNumber);
template <class Out>
void writeRunHeading(Out& out, const ReportValues& v);
template <class Out>
void writeSummaryTitle(Out& out, const EncodedText& title);
template <class Out>
void writeSummaryTable(Out& out, std::span<const SummaryRow> rows);

// f_p as the report prints it: nothing at all when no material was found.
inline std::optional<double> volatileShare(const ReportValues& v) {
    if (v.material.kind == MaterialKind::NoKind) return std::nullopt;
    return v.material.volatileShare;
}

}  // namespace tarvesko::report
