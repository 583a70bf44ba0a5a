// SPDX-License-Identifier: MIT
// The report window's access rules on any address: the first byte picks the kind of navigation
// and the frame, the rest is the address. Only the window's own load of the one report address
// is let through, only web and mail links leave for the desktop, the scheme serves nothing
// but the report, and a link of the plant's page names a report file in the page's folder alone.
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "viewer/report_access.h"

namespace {

using namespace tarvesko;
using namespace tarvesko::fuzz;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto kind = static_cast<access::Navigation>((data[0] & 0x7F) % 7);
    const bool mainFrame = (data[0] & 0x80) != 0;
    const std::string url(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string shown = url.substr(0, 200);

    const bool isReport = url == access::kReportUrl;
    check(access::servesReport(url) == isReport, "the scheme serves the report address only",
          shown);

    const bool outside = startsWithIgnoringCase(url, "http:") ||
                         startsWithIgnoringCase(url, "https:") ||
                         startsWithIgnoringCase(url, "mailto:");
    check(access::opensOutside(url) == outside, "only web and mail links leave for the desktop",
          shown);

    const access::Verdict verdict = access::judgeNavigation(url, kind, mainFrame);
    if (verdict == access::Verdict::Load)
        check(isReport && mainFrame &&
                  (kind == access::Navigation::Typed || kind == access::Navigation::Reload),
              "a load is the window's own load of the report", shown);
    if (verdict == access::Verdict::OpenOutside)
        check(kind == access::Navigation::LinkClicked && mainFrame && outside,
              "only a clicked web or mail link opens outside", shown);
    if (kind == access::Navigation::LinkClicked)
        check(verdict != access::Verdict::Load, "a clicked link never replaces the report", shown);

    if (const std::optional<std::string> name = access::linkedReportName(url)) {
        check(url.rfind("tarvesko-report:/", 0) == 0 && !isReport,
              "a linked report comes from the scheme's own address", shown);
        check(name->size() > 4 && name->compare(name->size() - 4, 4, ".htm") == 0 &&
                  name->find('/') == std::string::npos && name->find('\0') == std::string::npos,
              "a linked report is a .htm file of the page's folder", shown);
    }
    return 0;
}
