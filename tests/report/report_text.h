// SPDX-License-Identifier: MIT
#pragma once

// Golden report files and the lines of a report: what the tests of every kind of report read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/windows1251.h"

namespace tarvesko::testsupport {

// A golden file is kept as UTF-8 with LF line ends so that a reviewer can read it; this gives it
// as the report's bytes, Windows-1251 with CR LF.
inline std::string goldenReportBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string crlf;
    for (char c : text.str()) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return utf8ToWindows1251(crlf);
}

// The report's lines, in UTF-8; every line must end in CR LF.
inline std::vector<std::string> reportLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(windows1251ToUtf8(bytes.substr(start, end - start)));
    EXPECT_EQ(start, bytes.size()) << "the last line has no CR LF";
    return lines;
}

}  // namespace tarvesko::testsupport
