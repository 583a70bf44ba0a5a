// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvesko::testsupport {

// LibreOffice's soffice on the PATH, or empty.
std::filesystem::path findLibreOffice();

// Has LibreOffice, headless, convert each document into plain text (UTF-8) and returns the texts
// in the same order; nothing when it failed, with what it printed in `log`. It runs with a home
// folder and a user profile of its own under `scratch`, so the machine's are never touched.
std::optional<std::vector<std::string>> convertToText(
    const std::filesystem::path& soffice, const std::vector<std::filesystem::path>& documents,
    const std::filesystem::path& scratch, std::string& log);

}  // namespace tarvesko::testsupport
