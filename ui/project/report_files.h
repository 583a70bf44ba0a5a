// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tarvesko {

// Where the reports of a project's sources go: a folder beside the project file, named after
// it: the reports of /home/u/Завод.tarvesko are in /home/u/Завод-отчеты. Paths are bytes.
std::string reportFolderOf(const std::string& projectPath);

}  // namespace tarvesko
