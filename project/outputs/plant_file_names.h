// SPDX-License-Identifier: MIT
#pragma once

// Every file a plant's folder gets, for what tells the user of them: the window's status line
// after «Рассчитать все» and tarvesko-calc --help. The names are the constants the files are
// written under; constants alone, so that tarvesko-calc's own code, which leaves the plant's
// library to a module, lists them too.

#include <array>
#include <string>
#include <string_view>

#include "project/outputs/inventory_files.h"
#include "project/outputs/report_file_names.h"

namespace tarvesko::project {

// The folder's files: a source's report by the pattern of its name, then the plant's own files
// in the order plantSinks writes them (a test holds the two together).
inline constexpr std::array<std::string_view, 9> kPlantFolderFileNames = {
    kSourceReportNamePattern, kSummaryCsvName,   kSummaryWorkbookName,
    kInventoryWorkbookName,   kPlantReportName,  kPlantReportPageName,
    kSourcesCsvName,          kEmissionsCsvName, kPaymentCsvName};

// The same as a text: "source-НОМЕР.htm, summary.csv, summary.xlsx, …, emissions.csv".
inline std::string plantFolderFileList() {
    std::string list;
    for (std::string_view name : kPlantFolderFileNames)
        list.append(list.empty() ? "" : ", ").append(name);
    return list;
}

}  // namespace tarvesko::project
