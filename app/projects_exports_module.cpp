// SPDX-License-Identifier: MIT
#include "app/projects_exports_module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <vector>

namespace tarvesko {
namespace {

namespace fs = std::filesystem;

// Its leading full stop closes the sentence that each problem text below leaves open.
constexpr char kReinstall[] = ". Установите программу заново.";

// The folder of the program's own file, as the system started it (links resolved).
std::string programFolder() {
    // With an error code the read doesn't throw; failure becomes an empty string, which
    // moduleCandidates turns into an empty list.
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

// In order of preference. The second path is normalized as text alone, without touching the disk:
// /opt/bin joined with ../lib would become /opt/lib.
std::vector<std::string> moduleCandidates() {
    const std::string folder = programFolder();
    if (folder.empty()) return {};
    const std::string file = TARVESKO_CALC_MODULE_FILE;
    return {folder + '/' + file,
            (fs::path(folder) / TARVESKO_CALC_MODULE_FROM_BIN / file).lexically_normal().string()};
}

const ProjectsAndExports* load(const std::string& path, std::string& problem) {
    // RTLD_NOW: a library or symbol missing is told here, not met half way through a run.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // Read once, before any other dl call can replace it, and checked because adding a null
        // pointer to a string is undefined.
        const char* why = ::dlerror();
        problem =
            "не удалось загрузить файл программы " + path + ": " + (why ? why : "") + kReinstall;
        return nullptr;
    }
    // The module stays loaded to the end: what it gave is used until then.
    const auto entry =
        reinterpret_cast<ProjectsAndExportsEntry>(::dlsym(module, kProjectsAndExportsEntry));
    // A module without the entry and one whose entry refuses the version both end as null, and so
    // share one message.
    const ProjectsAndExports* given = entry ? entry(TARVESKO_BUILD_VERSION) : nullptr;
    if (!given) problem = "файл программы " + path + " - от другой ее версии" + kReinstall;
    return given;
}

}  // namespace

const ProjectsAndExports* projectsAndExportsModuleAt(const std::string& path,
                                                     std::string& problem) {
    struct stat status;
    // Checked ahead of dlopen so that a missing file gets its own message, apart from one that is
    // there but won't load.
    if (::stat(path.c_str(), &status) != 0) {
        problem = "не найден файл программы " + path +
                  ", нужный для проекта и файлов --odt и --xlsx" + kReinstall;
        return nullptr;
    }
    return load(path, problem);
}

const ProjectsAndExports* projectsAndExportsModule(std::string& problem) {
    // Only a success is remembered: after a failed load this is still null, and the next call
    // tries again.
    static const ProjectsAndExports* loaded = nullptr;
    if (loaded) return loaded;
    const std::vector<std::string> candidates = moduleCandidates();
    if (candidates.empty()) {
        problem = "не удалось узнать папку программы (/proc/self/exe), а в ней - файл " +
                  std::string(TARVESKO_CALC_MODULE_FILE) + kReinstall;
        return nullptr;
    }
    // The first file that exists decides. If it fails to load, its problem is the answer and the
    // other candidate isn't tried.
    for (const std::string& path : candidates) {
        struct stat status;
        if (::stat(path.c_str(), &status) == 0) return loaded = load(path, problem);
    }
    // Neither file was found, so this call is made for its message, which names the library
    // folder's path.
    return projectsAndExportsModuleAt(candidates.back(), problem);
}

}  // namespace tarvesko
