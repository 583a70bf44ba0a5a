// SPDX-License-Identifier: MIT
#include "viewer/report_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "tests/support/scratch_folder.h"

namespace tarvesko::access {
namespace {

using testsupport::ScratchFolder;
using testsupport::writeFile;

// Checks what the report viewer lets in: which navigations it follows, which addresses it serves,
// which links name a report file and which files it opens. The first three parts hand plain
// strings to the rules and touch no file. The last part makes real files, a folder, FIFOs and a
// symbolic link in a scratch folder, and checks both the outcome and the bytes or descriptor
// handed back.
struct NavigationCase {
    const char* name;
    std::string url;
    Navigation kind;
    bool mainFrame;
    Verdict expected;
};

class NavigationRules : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationRules, LetThroughOnlyTheWindowsOwnLoad) {
    const NavigationCase& c = GetParam();
    EXPECT_EQ(judgeNavigation(c.url, c.kind, c.mainFrame), c.expected);
}

// A std::string, so that a case can append to the address: kReport + "?x" is the report with a
// query.
const std::string kReport(kReportUrl);

// Load is expected only for the exact report address, typed or reloaded in the main frame; by
// form, redirect, history or in a frame the same address is refused. OpenOutside takes a click in
// the main frame on an http, https or mailto link, with the scheme in capitals too. The last
// argument makes the name field the test's name, so gtest needs it unique and without spaces or
// punctuation.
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
    // Another path, a trailing slash, no slash, capitals and the empty text: a looser match, by
    // prefix or without regard to case, would let some of them through.
    for (const char* other : {"tarvesko-report:/etc/passwd", "tarvesko-report:/report/",
                              "tarvesko-report:report", "tarvesko-report:/REPORT", ""})
        EXPECT_FALSE(servesReport(other)) << other;
}

// The links of the plant's page, resolved against the one address: a report file beside the
// page, and nothing that leaves its folder or is no report.
TEST(PlantPageLinks, NameAReportFileBesideThePageAlone) {
    // Each pair is an address and the file name it stands for once its percent escapes are
    // decoded. a%2e%2ehtm becomes a..htm, where the two dots are part of a longer name and lead to
    // no parent folder.
    const std::pair<const char*, const char*> named[] = {
        {"tarvesko-report:/source-1.htm", "source-1.htm"},
        {"tarvesko-report:/source-1_2-2.htm", "source-1_2-2.htm"},
        // "Источник 7.htm", as the page writes it.
        {"tarvesko-report:/%D0%98%D1%81%D1%82%D0%BE%D1%87%D0%BD%D0%B8%D0%BA%207.htm",
         "Источник 7.htm"},
        {"tarvesko-report:/a%2e%2ehtm", "a..htm"},
    };
    for (const auto& [url, name] : named)
        EXPECT_EQ(linkedReportName(url), std::string(name)) << url;
    // Refused are a slash in the name, plain or as %2F, a NUL, a bare .htm, other endings
    // including .HTM, a query or fragment, a host, another scheme, and broken escapes such as
    // x%2.htm, where only one hex digit follows the percent sign. %2E%2E%2Fx.htm decodes to
    // ../x.htm, so the slash has to be looked for after decoding.
    for (const char* other : {"tarvesko-report:/report",
                              "tarvesko-report:/etc/passwd.htm",
                              "tarvesko-report:/../x.htm",
                              "tarvesko-report:/%2E%2E%2Fx.htm",
                              "tarvesko-report:/a%2Fb.htm",
                              "tarvesko-report:/a%00.htm",
                              "tarvesko-report:/.htm",
                              "tarvesko-report:/x.htm?q",
                              "tarvesko-report:/x.htm#top",
                              "tarvesko-report:/x.html",
                              "tarvesko-report:/x.HTM",
                              "tarvesko-report:/x%2.htm",
                              "tarvesko-report:/x%zz.htm",
                              "tarvesko-report:/x.htm%",
                              "tarvesko-report://host/x.htm",
                              "tarvesko-report:x.htm",
                              "file:///tmp/x.htm",
                              "http://example.org/x.htm",
                              "tarvesko-report:/a b.htm",
                              "tarvesko-report:/a\\b.htm",
                              ""})
        EXPECT_FALSE(linkedReportName(other).has_value()) << other;
}

class ReportFileReading : public ::testing::Test {
  protected:
    ScratchFolder scratch;
    std::string path(const char* name) const { return (scratch.path() / name).string(); }
};

TEST_F(ReportFileReading, ReadsTheWholeFileUpToTheLimit) {
    writeFile(scratch.path() / "report.htm", "<HTML>\r\nabc");
    std::string bytes;
    // The text is 6 + 2 + 3 = 11 bytes with its CR LF kept, so a limit of 11 still takes it and a
    // limit of 10 does not. The second call must also clear bytes, which still hold the first
    // result.
    EXPECT_EQ(readReportFile(path("report.htm"), 11, bytes), ReadOutcome::Read);
    EXPECT_EQ(bytes, "<HTML>\r\nabc");
    EXPECT_EQ(readReportFile(path("report.htm"), 10, bytes), ReadOutcome::TooLarge);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(ReportFileReading, ReadsNothingButARegularFile) {
    // Filled beforehand, so that the check after the call proves a failed read clears it.
    std::string bytes = "stale";
    EXPECT_EQ(readReportFile(path("missing.htm"), kDisplayLimitBytes, bytes), ReadOutcome::Missing);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(readReportFile(scratch.path().string(), kDisplayLimitBytes, bytes),
              ReadOutcome::NotAFile);
    // A FIFO nobody writes to would block a reader forever.
    ASSERT_EQ(::mkfifo(path("fifo.htm").c_str(), 0600), 0);
    EXPECT_EQ(readReportFile(path("fifo.htm"), kDisplayLimitBytes, bytes), ReadOutcome::NotAFile);
}

// The plant's page is opened, not read: any size, and never a FIFO, a device or a folder, whose
// open could block or whose reading never end.
TEST_F(ReportFileReading, OpensThePlantsPageOfAnySizeAndNothingButARegularFile) {
    // A file past the limit of a report, sparse so that it costs no disk.
    {
        const int fd = ::open(path("page.htm").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        // The size is set to the limit plus 1 and "end" is written from there, so the file ends 4
        // bytes past the limit and is nearly all a hole.
        ASSERT_EQ(::ftruncate(fd, off_t(kDisplayLimitBytes) + 1), 0);
        ASSERT_EQ(::pwrite(fd, "end", 3, off_t(kDisplayLimitBytes) + 1), 3);
        ::close(fd);
    }
    int fd = -1;
    ASSERT_EQ(openPageFile(path("page.htm"), fd), ReadOutcome::Read);
    // Four zero bytes, so that the 3 bytes read are ended by a NUL for EXPECT_STREQ.
    char end[4] = {};
    EXPECT_EQ(::pread(fd, end, 3, off_t(kDisplayLimitBytes) + 1), 3);
    EXPECT_STREQ(end, "end");
    // Read as a file is, though it was opened without blocking.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);

    // The descriptor is closed, but its number is still in fd. Starting again from -1 lets the
    // last check show that the failed calls left no descriptor there.
    fd = -1;
    EXPECT_EQ(openPageFile(path("missing.htm"), fd), ReadOutcome::Missing);
    EXPECT_EQ(openPageFile(scratch.path().string(), fd), ReadOutcome::NotAFile);
    ASSERT_EQ(::mkfifo(path("fifo.htm").c_str(), 0600), 0);
    EXPECT_EQ(openPageFile(path("fifo.htm"), fd), ReadOutcome::NotAFile);
    EXPECT_EQ(fd, -1);
}

TEST_F(ReportFileReading, FollowsALinkToTheReport) {
    writeFile(scratch.path() / "target.htm", "report");
    // The target is a relative name, resolved from the link's folder and not from the working
    // directory. The demand for a regular file applies to what the link leads to.
    ASSERT_EQ(::symlink("target.htm", path("link.htm").c_str()), 0);
    std::string bytes;
    EXPECT_EQ(readReportFile(path("link.htm"), kDisplayLimitBytes, bytes), ReadOutcome::Read);
    EXPECT_EQ(bytes, "report");
}

}  // namespace
}  // namespace tarvesko::access
