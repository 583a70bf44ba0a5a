// SPDX-License-Identifier: MIT
#include "report/report_writer.h"

#include "files/file_replace.h"
#include "report/report_sections.h"

namespace tarvesko {
namespace {

// Every report fits in this but for the texts it is given: the largest, with all thirteen
// substances, is about 15 kB, and the normalised input numbers are short.
constexpr std::size_t kFixedPartBytes = 16 * 1024;

// The given texts at their UTF-8 size: exact for plain text, more than needed for Cyrillic
// letters, less only for a typed text that is escaped (then the buffer grows).
std::size_t expectedBytes(const ReportValues& v, const ReportFooter& footer) {
    return kFixedPartBytes + v.input.sourceNumber.size() + v.input.brand.size() +
           v.input.method.size() + v.material.userSource.size() + footer.versionLine.size() +
           footer.siteAddress.size() + footer.contactEmail.size();
}

template <class Out>
void writeSections(Out& out, const ReportValues& values, const ReportFooter& footer) {
    report::writeHeading(out, values);
    report::writeCalculations(out, values);
    report::writeSummary(out, values);
    report::writeFooter(out, footer);
}

}  // namespace

std::string renderReport(const ReportValues& values, const ReportFooter& footer) {
    report::Windows1251Html out(values.decimalSeparator, expectedBytes(values, footer));
    writeSections(out, values, footer);
    return out.take();
}

std::string renderReport(const ReportValues& values, const ReportFooter& footer,
                         std::span<report::ReportSink* const> readers) {
    if (readers.empty()) return renderReport(values, footer);
    report::Windows1251Html file(values.decimalSeparator, expectedBytes(values, footer));
    report::FileAndPieces out{file, readers};
    writeSections(out, values, footer);
    return file.take();
}

bool writeReport(const std::string& path, const ReportValues& values, const ReportFooter& footer) {
    return replaceFileContents(path, renderReport(values, footer));
}

RunSetup reportingRunSetup(char decimalSeparator, std::string path, ReportFooter footer) {
    RunSetup setup;
    setup.decimalSeparator = decimalSeparator;
    setup.reportPath = std::move(path);
    setup.writeReport = [footer = std::move(footer)](const std::string& target,
                                                     const RunOutcome& run) {
        return writeReport(target, run.values(), footer);
    };
    return setup;
}

}  // namespace tarvesko
