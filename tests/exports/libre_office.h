// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvesko::testsupport {

// The program `name` on the PATH, or empty.
std::filesystem::path findProgram(std::string_view name);
// LibreOffice's soffice on the PATH, or empty.
std::filesystem::path findLibreOffice();

// Has LibreOffice, headless, convert each document into plain text (UTF-8) and returns the texts
// in the same order; nothing when it failed, with what it printed in `log`. It runs with a home
// folder and a user profile of its own under `scratch`, so the machine's are never touched.
std::optional<std::vector<std::string>> convertToText(
    const std::filesystem::path& soffice, const std::vector<std::filesystem::path>& documents,
    const std::filesystem::path& scratch, std::string& log);

// The same, into PDF as LibreOffice prints each document: the PDF files' paths under `scratch`,
// in the same order.
std::optional<std::vector<std::filesystem::path>> convertToPdf(
    const std::filesystem::path& soffice, const std::vector<std::filesystem::path>& documents,
    const std::filesystem::path& scratch, std::string& log);

// The text of `pdf` laid out as its pages show it (poppler's `pdftotext -layout`), its pages
// parted by form feeds; nothing when it failed, with what it printed in `log`.
std::optional<std::string> pdfLayoutText(const std::filesystem::path& pdftotext,
                                         const std::filesystem::path& pdf, std::string& log);

}  // namespace tarvesko::testsupport
