// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>

#include "calc/calculation_run.h"

namespace tarvesko {

namespace report {
class ReportSink;
}

// The settings the footer shows.
struct ReportFooter {
    std::string versionLine;
    std::string siteAddress;
    std::string contactEmail;
};

// The whole report as the file holds it: Windows-1251, CR LF line ends.
std::string renderReport(const ReportValues& values, const ReportFooter& footer);

// The same, while each of `readers` is given the report as report::writeReportPieces gives it:
// the sections run once for them all.
std::string renderReport(const ReportValues& values, const ReportFooter& footer,
                         std::span<report::ReportSink* const> readers);

// Renders the report and puts it at `path` in one step: the file is either the previous report
// or the complete new one, never a part. False when it could not be written.
bool writeReport(const std::string& path, const ReportValues& values, const ReportFooter& footer);

// A run setup whose report goes to `path` with this footer.
RunSetup reportingRunSetup(char decimalSeparator, std::string path, ReportFooter footer);

}  // namespace tarvesko
