// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tarvesko::platform {

// Where every run writes its report and the report window reads it: "c:\tarvesko.htm" on
// Windows; tarvesko.htm in the user's home folder on systems without drive letters.
std::string reportPath();

// The decimal separator of the user's locale (LC_NUMERIC): ',' or '.'.
char userDecimalSeparator();

}  // namespace tarvesko::platform
