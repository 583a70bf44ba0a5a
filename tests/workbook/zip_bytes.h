// SPDX-License-Identifier: MIT
#pragma once

// Hand-made workbooks for the tests: a ZIP archive in memory of the named parts, by libzip.

#include <string>
#include <utility>
#include <vector>

namespace tarvesko::testsupport {

using ZipParts = std::vector<std::pair<std::string, std::string>>;  // name, contents

std::string zipBytes(const ZipParts& parts);

// An .xlsx of one sheet "Лист1" with `sheetData` (the rows' XML) and the shared strings' items
// (<si> elements); an .ods of `tables` (table:table elements) in content.xml.
// `styles`, when given, is the styles part's XML inside <styleSheet>.
std::string xlsxBytes(const std::string& sheetData, const std::string& sharedStrings = {},
                      const std::vector<std::string>& sheetNames = {"Лист1"},
                      const std::string& styles = {});
std::string odsBytes(const std::string& tables);

}  // namespace tarvesko::testsupport
