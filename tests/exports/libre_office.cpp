// SPDX-License-Identifier: MIT
#include "libre_office.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace tarvesko::testsupport {

namespace fs = std::filesystem;

namespace {

// Runs soffice and pdftotext as child processes so that tests can read documents as text or PDF.
// Each conversion goes through runProgram, which waits for the child under a time limit and hands
// back what it printed in log. convert prepares the folders and arguments for soffice and checks
// the results; the public functions choose the filter or read the files. A failed run comes back
// as an empty optional.
std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A first conversion also builds the new profile; a slow machine under a parallel test run
// takes a while for it.
constexpr auto kTimeout = std::chrono::seconds(240);

}  // namespace

fs::path findProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    // The first folder holding an executable of that name wins, and an empty entry in PATH stands
    // for the current folder. An empty path is returned when none has it.
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

fs::path findLibreOffice() { return findProgram("soffice"); }

namespace {

// Runs `args` with `environment`, its output into `logFile`, within the time limit; true when
// it ended well. What it printed goes to `log`.
bool runProgram(std::vector<std::string> args, std::vector<std::string> environment,
                const fs::path& logFile, std::string& log) {
    // argv and envp only point into the strings of args and environment, so those must stay alive
    // and unchanged until the child has been started. Both arrays end with a null pointer, as
    // execve requires.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Added before envp is filled, since growing the vector afterwards could move the strings it
    // points to. Apart from PATH, the child gets nothing of the test's own environment.
    if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    // execve does not search PATH, so the first argument has to be a path to the program. If it
    // cannot be started, the child exits with 127, which the parent reports as a failure like any
    // other non-zero status.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
        }
        ::setpgid(0, 0);  // so that a hung conversion is ended with all it started
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    // WNOHANG makes waitpid return 0 while the child still runs, so the loop can look at the
    // deadline between polls.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
            // The log is read after the group was killed and the child reaped, so it shows how far
            // the program got.
            log = args.front() + " took longer than the limit\n" + contentsOf(logFile);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    log = contentsOf(logFile);
    // A child ended by a signal has no exit status and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Has LibreOffice convert each document by `filter` into `scratch`/`folder`: the converted
// files' paths, with `extension`, in the same order.
std::optional<std::vector<fs::path>> convert(const fs::path& soffice,
                                             const std::vector<fs::path>& documents,
                                             const fs::path& scratch, const std::string& filter,
                                             const std::string& folder,
                                             const std::string& extension, std::string& log) {
    const fs::path home = scratch / "home", profile = scratch / "profile", out = scratch / folder,
                   logFile = scratch / "soffice.log";
    // Folders that exist already are no error, so later conversions with the same scratch reuse
    // the profile built by the first.
    for (const fs::path& f : {home, profile, out}) fs::create_directories(f);
    std::vector<std::string> args = {
        soffice.string(), "-env:UserInstallation=file://" + profile.string(),
        "--headless",     "--norestore",
        "--nologo",       "--convert-to",
        filter,           "--outdir",
        out.string()};
    // All documents go to a single run, so the time limit covers them together.
    for (const fs::path& document : documents) args.push_back(document.string());
    if (!runProgram(std::move(args),
                    {"HOME=" + home.string(), "TMPDIR=" + scratch.string(), "LANG=C.UTF-8",
                     "SAL_USE_VCLPLUGIN=svp"},
                    logFile, log))
        return std::nullopt;
    std::vector<fs::path> converted;
    for (const fs::path& document : documents) {
        const fs::path file = out / document.filename().replace_extension(extension);
        // A good exit status is not taken as enough: each document must have its file. For
        // "a/report.odt" and ".pdf" that is "report.pdf" in the output folder, so documents in one
        // call need different names even without their extensions.
        if (!fs::exists(file)) return std::nullopt;
        converted.push_back(file);
    }
    return converted;
}

}  // namespace

std::optional<std::vector<std::string>> convertToText(const fs::path& soffice,
                                                      const std::vector<fs::path>& documents,
                                                      const fs::path& scratch, std::string& log) {
    const auto files =
        convert(soffice, documents, scratch, "txt:Text (encoded):UTF8", "text", ".txt", log);
    if (!files) return std::nullopt;
    std::vector<std::string> texts;
    for (const fs::path& file : *files) texts.push_back(contentsOf(file));
    return texts;
}

std::optional<std::vector<fs::path>> convertToPdf(const fs::path& soffice,
                                                  const std::vector<fs::path>& documents,
                                                  const fs::path& scratch, std::string& log) {
    return convert(soffice, documents, scratch, "pdf", "pdf", ".pdf", log);
}

std::optional<std::string> pdfLayoutText(const fs::path& pdftotext, const fs::path& pdf,
                                         std::string& log) {
    fs::path text = pdf;
    // Both names come from the PDF's, beside it: "report.pdf" gives "report.layout.txt" and
    // "report.pdftotext.log". Its folder must therefore be writable.
    text.replace_extension(".layout.txt");
    fs::path logFile = pdf;
    logFile.replace_extension(".pdftotext.log");
    if (!runProgram({pdftotext.string(), "-layout", "-enc", "UTF-8", pdf.string(), text.string()},
                    {"LANG=C.UTF-8"}, logFile, log))
        return std::nullopt;
    return contentsOf(text);
}

}  // namespace tarvesko::testsupport
