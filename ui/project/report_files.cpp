// SPDX-License-Identifier: MIT
#include "ui/project/report_files.h"

#include <filesystem>
#include <set>

#include "project/project_file.h"
#include "project/project_run.h"

namespace tarvesko {

std::string reportFolderOf(const std::string& projectPath) {
    const std::filesystem::path path(projectPath);
    std::string stem = path.filename().string();
    if (stem.size() > project::kProjectExtension.size() &&
        stem.ends_with(project::kProjectExtension))
        stem.resize(stem.size() - project::kProjectExtension.size());
    return (path.parent_path() / (stem + "-отчеты")).string();
}

std::vector<std::string> reportFileNames(const project::Project& project) {
    constexpr std::string_view kSuffix = ".htm";
    std::vector<std::string> names;
    names.reserve(project.sources.size());
    std::set<std::string, std::less<>> taken;
    for (const project::Source& source : project.sources) {
        const std::string name = project::sourceReportFileName(source.number);
        std::string unique = name;
        const std::string stem =
            name.ends_with(kSuffix) ? name.substr(0, name.size() - kSuffix.size()) : name;
        for (int n = 2; taken.count(unique); ++n)
            unique = stem + "-" + std::to_string(n) + std::string(kSuffix);
        taken.insert(unique);
        names.push_back(unique);
    }
    return names;
}

}  // namespace tarvesko
