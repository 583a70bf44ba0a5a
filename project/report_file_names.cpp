// SPDX-License-Identifier: MIT
#include "project/report_file_names.h"

#include <set>

#include "project/project_run.h"

namespace tarvesko::project {
namespace {

constexpr std::string_view kExtension = ".htm";

// Latin and Russian capitals as small letters (Ё as ё), in UTF-8; every other byte as it is.
std::string folded(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0u;
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {  // А to П
            out += static_cast<char>(0xD0);
            out += static_cast<char>(next + 0x20);
            ++i;
        } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {  // Р to Я
            out += static_cast<char>(0xD1);
            out += static_cast<char>(next - 0x20);
            ++i;
        } else if (c == 0xD0 && next == 0x81) {  // Ё
            out += "\xD1\x91";
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> sourceReportFileNames(const Project& project) {
    std::vector<std::string> names;
    names.reserve(project.sources.size());
    std::set<std::string, std::less<>> own, taken;
    for (const Source& source : project.sources) {
        names.push_back(sourceReportFileName(source.number));
        own.insert(folded(names.back()));
    }
    for (std::string& name : names) {
        if (taken.insert(folded(name)).second) continue;
        const std::string stem =
            name.ends_with(kExtension) ? name.substr(0, name.size() - kExtension.size()) : name;
        for (int n = 2;; ++n) {
            std::string candidate = stem + "-" + std::to_string(n) + std::string(kExtension);
            const std::string key = folded(candidate);
            if (own.count(key) != 0 || !taken.insert(key).second) continue;
            name = std::move(candidate);
            break;
        }
    }
    return names;
}

}  // namespace tarvesko::project
