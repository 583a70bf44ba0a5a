// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tarvesko::platform {

// Where every run writes its report and the report window reads it: "c:\tarvesko.htm" on
// Windows; tarvesko.htm in the user's home folder on systems without drive letters.
std::string reportPath();

// The user's own materials file: materials.csv in the folder tarvesko of the user's data folder,
// $XDG_DATA_HOME (~/.local/share when it is not set, or not an absolute path) on systems without
// drive letters, the roaming application data folder (%APPDATA%) on Windows. Empty when there is
// no such folder.
std::string userMaterialsPath();

// The decimal separator of the user's locale (LC_NUMERIC): ',' or '.'.
char userDecimalSeparator();

}  // namespace tarvesko::platform
