// SPDX-License-Identifier: MIT
#include "report/report_writer.h"

#include "report/file_replace.h"
#include "report/report_sections.h"
#include "report/windows1251.h"

namespace tarvesko {

std::string renderReport(const ReportValues& values, const ReportFooter& footer) {
    report::ReportLines lines(values.decimalSeparator);
    report::writeHeading(lines, values);
    report::writeCalculations(lines, values);
    report::writeSummary(lines, values);
    report::writeFooter(lines, footer);
    return utf8ToWindows1251(lines.utf8());
}

bool writeReport(const std::string& path, const ReportValues& values, const ReportFooter& footer) {
    return replaceFileContents(path, renderReport(values, footer));
}

RunSetup reportingRunSetup(char decimalSeparator, std::string path, ReportFooter footer) {
    RunSetup setup;
    setup.decimalSeparator = decimalSeparator;
    setup.reportPath = std::move(path);
    setup.writeReport = [footer = std::move(footer)](const std::string& target,
                                                     const ReportValues& values) {
        return writeReport(target, values, footer);
    };
    return setup;
}

}  // namespace tarvesko
