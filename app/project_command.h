// SPDX-License-Identifier: MIT
#pragma once

// tarvesko-calc --project: a plant's project file computed into a folder of reports and the
// summary, and uses imported into it from a spreadsheet's CSV.

#include <iosfwd>
#include <optional>
#include <string>

#include "calc/material_set.h"
#include "report/report_writer.h"

namespace tarvesko {

struct ProjectOptions {
    std::string projectPath;
    std::optional<std::string> outputDir = std::nullopt;
    std::optional<std::string> importPath = std::nullopt;
    bool skipBadLines = false;
};

// Imports (when asked), then computes every source and writes its report and the summary into
// the output folder (when given), printing each event to `out` as one line; problems that stop
// it before any work go to `err`. Returns the exit status; `out` is not flushed. `materials` are
// what imported uses take their snapshots from.
int runProjectCommand(const ProjectOptions& options, const MaterialSet& materials,
                      char decimalSeparator, const ReportFooter& footer, std::ostream& out,
                      std::ostream& err);

}  // namespace tarvesko
