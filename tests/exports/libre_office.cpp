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

// Runs LibreOffice as a child process and reads back the text files it makes. convertToText takes
// the program's path, which findLibreOffice can supply, lays out folders, arguments and
// environment under the scratch folder, forks, and polls until the child exits or the time is up.
// The child's output goes to a file there, which is copied into the caller's log once the child
// has ended.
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

fs::path findLibreOffice() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    // An empty PATH entry stands for the current folder, as in a shell: "/usr/bin::/bin" is
    // searched as /usr/bin, then ".", then /bin.
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / "soffice";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::optional<std::vector<std::string>> convertToText(const fs::path& soffice,
                                                      const std::vector<fs::path>& documents,
                                                      const fs::path& scratch, std::string& log) {
    const fs::path home = scratch / "home", profile = scratch / "profile", out = scratch / "text",
                   logFile = scratch / "soffice.log";
    for (const fs::path& folder : {home, profile, out}) fs::create_directories(folder);
    std::vector<std::string> args = {soffice.string(),
                                     "-env:UserInstallation=file://" + profile.string(),
                                     "--headless",
                                     "--norestore",
                                     "--nologo",
                                     "--convert-to",
                                     "txt:Text (encoded):UTF8",
                                     "--outdir",
                                     out.string()};
    for (const fs::path& document : documents) args.push_back(document.string());
    // These pointers lead into the strings of args, so args must be complete by now: a later
    // push_back could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The child gets just these variables and PATH, so the caller's own settings cannot alter the
    // conversion.
    std::vector<std::string> environment = {"HOME=" + home.string(), "TMPDIR=" + scratch.string(),
                                            "LANG=C.UTF-8", "SAL_USE_VCLPLUGIN=svp"};
    if (const char* path = std::getenv("PATH")) environment.push_back(std::string("PATH=") + path);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Everything that allocates is done before the fork; the child makes only system calls, as it
    // must if other threads held a lock at that moment.
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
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
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // The negative pid signals the child's whole process group, and the blocking wait then
        // reaps the child before the log is read.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
            log = "soffice took longer than the limit\n" + contentsOf(logFile);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    log = contentsOf(logFile);
    // A failed execve arrives here as exit code 127; death by a signal counts as failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    std::vector<std::string> texts;
    for (const fs::path& document : documents) {
        // "streamed.odt" is looked for as "streamed.txt", so documents in one call need different
        // names before the extension.
        const fs::path text = out / document.filename().replace_extension(".txt");
        // Exit code 0 alone is not enough: one absent text fails the whole call, which keeps
        // results matched to documents by position.
        if (!fs::exists(text)) return std::nullopt;
        texts.push_back(contentsOf(text));
    }
    return texts;
}

}  // namespace tarvesko::testsupport
