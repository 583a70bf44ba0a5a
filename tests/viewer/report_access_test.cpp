// SPDX-License-Identifier: MIT
#include "viewer/report_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/scratch_folder.h"

namespace tarvesko::access {
namespace {

using testsupport::ScratchFolder;
using testsupport::writeFile;

// Checks three decisions about the report shown in the viewer: what to do with a navigation, which
// address is answered with the report, and what may be read from disk as its file. Navigations are
// table rows, each a test of its own that passes address, kind and frame to judgeNavigation. The
// address check calls servesReport directly. The file tests share a fixture that gives each its
// own scratch folder, where they create real files, a FIFO and a link for readReportFile.
struct NavigationCase {
    const char* name;
    std::string url;
    Navigation kind;
    bool mainFrame;
    Verdict expected;
};

class NavigationRules : public ::testing::TestWithParam<NavigationCase> {};

// The verdict depends on all three inputs: kReport loads when Typed or Reload in the main frame,
// yet the same address is refused in a frame, from a form, on a redirect or from history.
TEST_P(NavigationRules, LetThroughOnlyTheWindowsOwnLoad) {
    const NavigationCase& c = GetParam();
    EXPECT_EQ(judgeNavigation(c.url, c.kind, c.mainFrame), c.expected);
}

// Held as a string so that a row can build a near miss from it, as kReport + "?x" does.
const std::string kReport(kReportUrl);

// The lambda makes each row's name part of the test's name, so names must be unique and free of
// spaces and punctuation. The HTTPS row is in capitals because a scheme counts the same in either
// case.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationRules,
    ::testing::Values(
        NavigationCase{"OwnLoad", kReport, Navigation::Typed, true, Verdict::Load},
        NavigationCase{"OwnReload", kReport, Navigation::Reload, true, Verdict::Load},
        NavigationCase{"ReportInAFrame", kReport, Navigation::Typed, false, Verdict::Refuse},
        NavigationCase{"FormToTheReport", kReport, Navigation::FormSubmitted, true,
                       Verdict::Refuse},
        NavigationCase{"RedirectToTheReport", kReport, Navigation::Redirect, true, Verdict::Refuse},
        NavigationCase{"History", kReport, Navigation::BackForward, true, Verdict::Refuse},
        NavigationCase{"OtherKind", kReport, Navigation::Other, true, Verdict::Refuse},
        NavigationCase{"OtherPathOfTheScheme", "tarvesko-report:/etc/passwd", Navigation::Typed,
                       true, Verdict::Refuse},
        NavigationCase{"ReportAddressWithMore", kReport + "?x", Navigation::Typed, true,
                       Verdict::Refuse},
        NavigationCase{"LocalFile", "file:///etc/passwd", Navigation::Typed, true, Verdict::Refuse},
        NavigationCase{"SiteLink", "http://www.example.org/tarvesko/", Navigation::LinkClicked,
                       true, Verdict::OpenOutside},
        NavigationCase{"SecureLink", "HTTPS://example.org/", Navigation::LinkClicked, true,
                       Verdict::OpenOutside},
        NavigationCase{"MailLink", "mailto:a@example.org?body=x", Navigation::LinkClicked, true,
                       Verdict::OpenOutside},
        NavigationCase{"LinkInAFrame", "http://example.org/", Navigation::LinkClicked, false,
                       Verdict::Refuse},
        NavigationCase{"LinkToALocalFile", "file:///usr/bin/xterm", Navigation::LinkClicked, true,
                       Verdict::Refuse},
        NavigationCase{"LinkToTheScheme", "tarvesko-report:/etc/group", Navigation::LinkClicked,
                       true, Verdict::Refuse},
        NavigationCase{"ScriptLink", "javascript:alert(1)", Navigation::LinkClicked, true,
                       Verdict::Refuse},
        NavigationCase{"RedirectToTheWeb", "http://example.org/", Navigation::Redirect, true,
                       Verdict::Refuse}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SchemeRequests, ServeTheReportAddressAlone) {
    EXPECT_TRUE(servesReport(kReportUrl));
    // Near misses: a slash too many, a slash missing, capitals, and no address at all. The match
    // is exact.
    for (const char* other : {"tarvesko-report:/etc/passwd", "tarvesko-report:/report/",
                              "tarvesko-report:report", "tarvesko-report:/REPORT", ""})
        EXPECT_FALSE(servesReport(other)) << other;
}

class ReportFileReading : public ::testing::Test {
  protected:
    ScratchFolder scratch;
    std::string path(const char* name) const { return (scratch.path() / name).string(); }
};

TEST_F(ReportFileReading, ReadsTheWholeFileUpToTheLimit) {
    // Eleven bytes: six of the tag, CR LF and three letters. A limit of 11 therefore still reads
    // the file and 10 does not, and the CR LF must come back unchanged.
    writeFile(scratch.path() / "report.htm", "<HTML>\r\nabc");
    std::string bytes;
    EXPECT_EQ(readReportFile(path("report.htm"), 11, bytes), ReadOutcome::Read);
    EXPECT_EQ(bytes, "<HTML>\r\nabc");
    EXPECT_EQ(readReportFile(path("report.htm"), 10, bytes), ReadOutcome::TooLarge);
    // The text of the successful read was still in `bytes`, so this shows that a refusal clears
    // it.
    EXPECT_TRUE(bytes.empty());
}

TEST_F(ReportFileReading, ReadsNothingButARegularFile) {
    // Filled beforehand, so that a failed read that leaves old text behind is noticed.
    std::string bytes = "stale";
    EXPECT_EQ(readReportFile(path("missing.htm"), kDisplayLimitBytes, bytes), ReadOutcome::Missing);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(readReportFile(scratch.path().string(), kDisplayLimitBytes, bytes),
              ReadOutcome::NotAFile);
    // A FIFO nobody writes to would block a reader forever.
    ASSERT_EQ(::mkfifo(path("fifo.htm").c_str(), 0600), 0);
    EXPECT_EQ(readReportFile(path("fifo.htm"), kDisplayLimitBytes, bytes), ReadOutcome::NotAFile);
}

TEST_F(ReportFileReading, FollowsALinkToTheReport) {
    writeFile(scratch.path() / "target.htm", "report");
    // The target is relative and so resolves from the link's own folder, whatever the working
    // directory. What counts is the file the link leads to, not the link.
    ASSERT_EQ(::symlink("target.htm", path("link.htm").c_str()), 0);
    std::string bytes;
    EXPECT_EQ(readReportFile(path("link.htm"), kDisplayLimitBytes, bytes), ReadOutcome::Read);
    EXPECT_EQ(bytes, "report");
}

}  // namespace
}  // namespace tarvesko::access
