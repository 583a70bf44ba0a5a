// SPDX-License-Identifier: MIT
#include "export/word_document.h"

#include "export/document_builder.h"
#include "export/export_facts.h"
#include "export/odt_package.h"
#include "files/file_replace.h"
#include "report/report_sink.h"

namespace tarvesko::exports {

// Replays the report's own section code into a DocumentBuilder, takes the finished document from
// it and packs that as an OpenDocument text, which writeWordDocument then puts on disk. The first
// run supplies the decimal separator for the whole document, so a subject without runs gives
// nothing.
std::optional<std::string> wordDocument(const ReportSubject& subject, const ReportFooter& footer) {
    if (subject.runs.empty()) return std::nullopt;
    DocumentBuilder builder(subject.runs.front().decimalSeparator);
    report::writeReportPieces(builder, subject, footer);
    Document document = builder.take();
    DocumentInfo info;
    info.title = documentTitle(subject);
    info.subject = document.headTitle;
    const auto made = calculatedAt(subject);
    info.created = isoDateTime(localTimeOf(made));
    info.modified = std::chrono::system_clock::to_time_t(made);
    return odtPackage(document, info);
}

bool writeWordDocument(const std::string& path, const ReportSubject& subject,
                       const ReportFooter& footer) {
    const std::optional<std::string> bytes = wordDocument(subject, footer);
    // When no bytes were made, && stops before the write and a file already at the path stays as
    // it was.
    return bytes && replaceFileContents(path, *bytes);
}

}  // namespace tarvesko::exports
