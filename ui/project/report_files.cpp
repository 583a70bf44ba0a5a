// SPDX-License-Identifier: MIT
#include "ui/project/report_files.h"

#include <filesystem>

#include "project/file/project_file.h"

namespace tarvesko {

// Cuts the project extension off the file name only when something stands before it, so a file
// named just by the extension keeps its name, then appends the suffix.
std::string reportFolderOf(const std::string& projectPath) {
    const std::filesystem::path path(projectPath);
    std::string stem = path.filename().string();
    if (stem.size() > project::kProjectExtension.size() &&
        stem.ends_with(project::kProjectExtension))
        stem.resize(stem.size() - project::kProjectExtension.size());
    return (path.parent_path() / (stem + "-отчеты")).string();
}

}  // namespace tarvesko
