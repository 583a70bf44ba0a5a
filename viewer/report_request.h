// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "report/source_report.h"

namespace tarvesko {

// What the report window is asked to show: the file just written, and what it was written from
// (one run, or a source's runs and totals), which the window's exports write as they are. Plain
// C++, so that the viewer's link carries it without the windows.
struct ReportRequest {
    // The report file, as the bytes the run wrote to, whatever the file-name encoding.
    std::string path;
    // Views that need to last only for the call.
    ReportSubject subject;
};

// The plant's report the report window is asked to show: its page, which the window shows and
// prints, and the document and the workbook written with it, which take the place of the
// window's exports of a run. Paths as bytes, as the plant's files were written to.
struct PlantReportRequest {
    std::string path;
    std::string document;   // «Отчет по предприятию.odt»
    std::string workbook;   // inventory.xlsx
    std::string plantName;  // as the project holds it, for the title of the PDF
};

}  // namespace tarvesko
