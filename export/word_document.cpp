// SPDX-License-Identifier: MIT
#include "export/word_document.h"

#include "export/document_builder.h"
#include "export/export_facts.h"
#include "export/odt_package.h"
#include "report/file_replace.h"
#include "report/report_sink.h"

namespace tarvesko::exports {

std::optional<std::string> wordDocument(const ReportData& data, const ReportFooter& footer) {
    DocumentBuilder builder(data.decimalSeparator);
    report::writeReportPieces(builder, data.values(), footer);
    Document document = builder.take();
    DocumentInfo info;
    info.title = documentTitle(data);
    info.subject = document.headTitle;
    info.created = isoDateTime(localTimeOf(data.calculatedAt));
    info.modified = std::chrono::system_clock::to_time_t(data.calculatedAt);
    return odtPackage(document, info);
}

bool writeWordDocument(const std::string& path, const ReportData& data,
                       const ReportFooter& footer) {
    const std::optional<std::string> bytes = wordDocument(data, footer);
    return bytes && replaceFileContents(path, *bytes);
}

}  // namespace tarvesko::exports
