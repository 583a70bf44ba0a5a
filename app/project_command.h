// SPDX-License-Identifier: MIT
#pragma once

// tarvesko-calc --project: a plant's project file computed into a folder of reports and the
// summary, uses and sources' parameters imported into it from a spreadsheet's CSV, and the
// plant's own fields set.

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
    std::optional<std::string> importSourcesPath = std::nullopt;
    bool skipBadLines = false;
    // The sheet of a workbook to import from; nothing: its first.
    std::optional<std::string> sheet = std::nullopt;
    // The plant's fields to set; nothing: kept.
    std::optional<std::string> plantName = std::nullopt;
    std::optional<std::string> plantAddress = std::nullopt;
    std::optional<std::string> performer = std::nullopt;
    // The year and the coefficient of the plant's payment for its emissions; nothing: kept.
    std::optional<int> paymentYear = std::nullopt;
    std::optional<double> paymentCoefficient = std::nullopt;
};

// Imports and sets the plant's fields (when asked; saved together), then computes every source
// and writes its report and the summary into the output folder (when given), printing each
// event to `out` as one line; problems that stop it before any work go to `err`. Returns the exit
// status; `out` is not flushed. `materials` are what imported uses take their snapshots from.
int runProjectCommand(const ProjectOptions& options, const MaterialSet& materials,
                      char decimalSeparator, const ReportFooter& footer, std::ostream& out,
                      std::ostream& err);

}  // namespace tarvesko
