// SPDX-License-Identifier: MIT
// tarvesko-one-run-floor: what one run of tarvesko-calc writing a report cannot go below. It
// makes the system calls the command makes for such a run, in its order — the signal handlers,
// the decimal separator from the locale, the look for the user's materials file, the report put
// in place (the folder swept for left temporary files, a temporary file written, synced and
// renamed) and the run's lines on standard output — and nothing else: no computation, no C++
// library, only the C library. The report's bytes and the lines come ready on its command line.
//
//   tarvesko-one-run-floor REPORT-PATH REPORT-BYTES OUTPUT-LINES
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int folder = -1;
char temporary[64];

void removeTemporaryAndEnd(int signal) {
    if (temporary[0] != '\0') ::unlinkat(folder, temporary, 0);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installHandlers() {
    struct sigaction cleanup = {};
    cleanup.sa_handler = removeTemporaryAndEnd;
    sigemptyset(&cleanup.sa_mask);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int signal : signals) {
        struct sigaction current;
        if (::sigaction(signal, nullptr, &current) == 0) ::sigaction(signal, &cleanup, nullptr);
    }
}

// The user's materials file is looked for, as by every run; there is none.
void lookForMaterials() {
    const char* data = std::getenv("XDG_DATA_HOME");
    char path[4096];
    std::snprintf(path, sizeof path, "%s/tarvesko/materials.csv", data ? data : "/nonexistent");
    const int fd = ::open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool putReport(const char* path, const char* bytes) {
    struct stat status;
    ::stat(path, &status);
    ::lstat(path, &status);
    ::lstat(path, &status);
    const char* slash = std::strrchr(path, '/');
    char folderPath[4096] = ".";
    if (slash) {
        std::snprintf(folderPath, sizeof folderPath, "%.*s", static_cast<int>(slash - path), path);
    }
    const char* name = slash ? slash + 1 : path;
    folder = ::open(folderPath, O_RDONLY | O_CLOEXEC | O_PATH | O_DIRECTORY);
    if (folder < 0) return false;
    // The sweep for temporary files of writers that were killed: none here.
    const int listed = ::openat(folder, ".", O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr) {
        while (::readdir(entries)) {
        }
        ::closedir(entries);
    }
    std::snprintf(temporary, sizeof temporary, ".tarvesko-%d-0123456789abcdef.tmp",
                  static_cast<int>(::getpid()));
    const int fd = ::openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes, std::strlen(bytes)) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    const bool renamed = written && closed && ::renameat(folder, temporary, folder, name) == 0;
    if (!renamed) ::unlinkat(folder, temporary, 0);
    temporary[0] = '\0';
    return renamed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: tarvesko-one-run-floor REPORT-PATH REPORT-BYTES OUTPUT-LINES\n", stderr);
        return 2;
    }
    installHandlers();
    std::setlocale(LC_NUMERIC, "");
    std::setlocale(LC_NUMERIC, "C");
    lookForMaterials();
    // The run's lines are buffered as the command's are, and go out at its end.
    std::fputs(argv[3], stdout);
    if (!putReport(argv[1], argv[2])) return 1;
    if (std::fflush(stdout) != 0 || ::close(STDOUT_FILENO) != 0) return 3;
    return 0;
}
