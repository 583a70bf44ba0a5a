// SPDX-License-Identifier: MIT
#include "project/report_file_names.h"

#include "calc/utf8.h"
#include "project/project_run.h"

namespace tarvesko::project {
namespace {

constexpr std::string_view kExtension = ".htm";
// What a file name may have on the file systems the reports go to.
constexpr std::size_t kNameBytesLimit = 255;

// `stem` + `suffix` + ".htm" within the limit: the stem cut as needed, never inside a letter.
std::string withSuffix(std::string_view stem, const std::string& suffix) {
    const std::size_t room = kNameBytesLimit - suffix.size() - kExtension.size();
    if (stem.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && utf8::isContinuation(static_cast<unsigned char>(stem[cut]))) --cut;
        stem = stem.substr(0, cut);
    }
    return std::string(stem) + suffix + std::string(kExtension);
}

}  // namespace

std::string ReportFileNamer::next(std::string_view number) {
    std::string name = sourceReportFileName(number);
    if (taken_.count(name) != 0) {
        const std::string stem = name.substr(0, name.size() - kExtension.size());
        for (int n = 2; taken_.count(name) != 0; ++n)
            name = withSuffix(stem, "-" + std::to_string(n));
    }
    taken_.insert(name);
    return name;
}

std::vector<std::string> sourceReportFileNames(const Project& project) {
    std::vector<std::string> names;
    names.reserve(project.sources.size());
    ReportFileNamer namer;
    for (const Source& source : project.sources) names.push_back(namer.next(source.number));
    return names;
}

}  // namespace tarvesko::project
