// SPDX-License-Identifier: MIT
// The entry of the module of tarvesko-calc's projects and exports, which the program loads when
// a run first asks for them (app/projects_exports.h).
#include <cstring>

#include "app/projects_exports.h"

extern "C" __attribute__((visibility("default"))) const tarvesko::ProjectsAndExports*
tarvesko_projects_and_exports(const char* programVersion) {
    static_assert(std::is_same_v<decltype(&tarvesko_projects_and_exports),
                                 tarvesko::ProjectsAndExportsEntry>);
    if (!programVersion || std::strcmp(programVersion, TARVESKO_BUILD_VERSION) != 0) return nullptr;
    return &tarvesko::linkedProjectsAndExports();
}
