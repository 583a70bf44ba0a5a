// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "report/report_writer.h"
#include "report/source_report.h"

namespace tarvesko::exports {

// The report as an OpenDocument text for Word and LibreOffice Writer, written by the report's
// own section code from the values the report was written from: the title block, the inputs,
// the composition table, every formula with its numbers (sub- and superscripts as such, δ as the
// Greek letter), the summary table and the footer, in Times New Roman; a source's report with
// each of its materials, its totals, their rule and the materials left out. Its title is
// documentTitle(subject). Nothing when it could not be made.
std::optional<std::string> wordDocument(const ReportSubject& subject, const ReportFooter& footer);

// Puts wordDocument at `path` the way the report file is put in place (replaceFileContents): a
// new file as the umask leaves it, a replaced one keeping its mode, never a part of a file.
// False when it could not be made or written.
bool writeWordDocument(const std::string& path, const ReportSubject& subject,
                       const ReportFooter& footer);

}  // namespace tarvesko::exports
