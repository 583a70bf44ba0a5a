// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "export/workbook_sheet.h"
#include "files/output_folder.h"

namespace tarvesko::project {

// Where libxlsxwriter writes a workbook of a plant's folder, which it opens only by a path of
// its own: straight into the folder's temporary file of that workbook (through /proc), or,
// where that cannot be, into a scratch file copied there a piece at a time at the end. Either
// way the workbook never lies whole in memory, and it is put in place as every file of the
// folder is (OutputFolder::startFile).
class WorkbookTarget {
  public:
    WorkbookTarget(const OutputFolder& folder, const std::string& name);

    // The path the library is to write to; empty when there is none (the folder's file or the
    // scratch file could not be made).
    const std::string& path() const { return path_; }
    // After the library has closed the workbook: the file put in place; false when any of its
    // writing failed.
    bool finish();

  private:
    std::unique_ptr<OwnFileWriter> file_;
    std::optional<exports::ScratchFile> scratch_;
    std::string path_;
};

}  // namespace tarvesko::project
