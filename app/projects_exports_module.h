// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "app/projects_exports.h"

namespace tarvesko {

// The projects and exports of the module installed with tarvesko-calc, loaded on the first call
// and kept to the end of the process: beside the program (a build tree), then in the program's
// library folder (TARVESKO_CALC_MODULE_FROM_BIN, relative to the program's own folder). Never
// the working folder or a path from the environment. Nothing, and `problem` naming the file,
// when it is missing, will not load or is of another version.
const ProjectsAndExports* projectsAndExportsModule(std::string& problem);
// The same from the module in that file.
const ProjectsAndExports* projectsAndExportsModuleAt(const std::string& path, std::string& problem);

}  // namespace tarvesko
