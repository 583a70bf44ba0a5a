// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWebEnginePage;

namespace tarvesko {

// The attribute that marks a row of the report as the window's alone.
inline constexpr char kScreenOnlyAttribute[] = "data-tarvesko-screen-only";

// Readies `page` for paper before it is printed or saved as PDF: the rows the report writer keeps
// for the window (the hint on its context menu, the author's links; ReportSink::screenOnly) are
// marked, and a style sheet for print media alone hides what is marked. The screen shows the
// report as before, and the file is not touched. Calls `done` with the number of rows marked
// (none for a page without them) once the page has them.
void hideScreenOnlyOnPaper(QWebEnginePage& page, std::function<void(int)> done);

}  // namespace tarvesko
