// SPDX-License-Identifier: MIT
#pragma once

// The numbers in the XML of a package as a reader takes them: a decimal comma there is what the
// C library's printf writes under a locale like ru_RU, and no reader of the format accepts it.

#include <string>
#include <vector>

#include "tests/support/package_reader.h"

namespace tarvesko::testsupport {

// Every number with a decimal comma in the package's XML parts, as "part element attribute=value"
// (lengths such as "17,000cm" too) or "part <v>value" for a cell's value.
std::vector<std::string> commaNumbers(const std::vector<ZipEntry>& package);

// The XML of the workbook's sheet named `name`, or empty.
std::string sheetXml(const std::vector<ZipEntry>& workbook, std::string_view name);

// The values of the number cells of a sheet's XML ("<c r=... ><v>...</v>"), by cell reference.
std::vector<std::pair<std::string, std::string>> numberCellValues(const std::string& sheetXml);

// The value of the attribute `attribute` of the `element` elements ("col" "width"), in order.
std::vector<std::string> attributeValues(const std::string& xml, std::string_view element,
                                         std::string_view attribute);

}  // namespace tarvesko::testsupport
