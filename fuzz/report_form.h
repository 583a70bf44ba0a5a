// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "calc/calculation_run.h"
#include "report/report_writer.h"

namespace tarvesko::fuzz {

// Checks the form of `report`, rendered from `values`: Windows-1251 without its one unassigned
// byte, CR LF after every line and nowhere else, "<HTML>" first, the closing statement last, and
// no markup or line coming from the texts the user typed. Checks too that the pieces the sections
// send to any other sink make the very same file when they are written out as UTF-8 and
// converted as one text (numbers by formatNumber, typed texts escaped byte by byte), and that no
// piece of text holds markup. Aborts with the broken property otherwise.
void checkReportForm(std::string_view report, const ReportValues& values,
                     const ReportFooter& footer);

}  // namespace tarvesko::fuzz
