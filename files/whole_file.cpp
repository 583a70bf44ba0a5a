// SPDX-License-Identifier: MIT
#include "files/whole_file.h"

#include <cerrno>

#if defined(_WIN32)
#include <cstdio>
#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/descriptor.h"
#endif

namespace tarvesko {
namespace {

// The read's own outcome, with `bytes` emptied on any failure so that no part is mistaken for
// the whole.
WholeFileRead ended(WholeFileRead outcome, std::string& bytes) {
    if (outcome != WholeFileRead::Read) bytes.clear();
    return outcome;
}

}  // namespace

WholeFileRead readWholeFile(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
#if defined(_WIN32)
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(fs::path(path), error);
    // Tested before the error, since a missing path may set that as well.
    if (status.type() == fs::file_type::not_found) return WholeFileRead::Missing;
    if (error) return WholeFileRead::NotExamined;
    if (!fs::is_regular_file(status)) return WholeFileRead::NotAFile;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return errno == EACCES ? WholeFileRead::Denied : WholeFileRead::NotOpened;
    WholeFileRead outcome = WholeFileRead::Read;
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        // Compared before appending, so `bytes` never grows past the limit; a file of exactly
        // `limit` bytes passes, as the test is strictly greater.
        if (bytes.size() + got > limit) {
            outcome = WholeFileRead::TooLarge;
            break;
        }
        bytes.append(buffer, got);
        // A short count means the end or an error, and only ferror tells them apart. A file of
        // exactly 65536 bytes takes a second round, which gets 0.
        if (got < sizeof buffer) {
            if (std::ferror(file)) outcome = WholeFileRead::ReadFailed;
            break;
        }
    }
    std::fclose(file);
    return ended(outcome, bytes);
#else
    Descriptor fd;
    // O_NONBLOCK lets a FIFO without a writer open at once, and O_NOCTTY keeps a terminal from
    // becoming the process's controlling one.
    do fd = Descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    while (fd.get() < 0 && errno == EINTR);
    if (fd.get() < 0) {
        if (errno == ENOENT) return WholeFileRead::Missing;
        return errno == EACCES ? WholeFileRead::Denied : WholeFileRead::NotOpened;
    }
    struct stat status {};
    // Asks the open descriptor, not the path, so what is examined is what gets read even if the
    // path is replaced meanwhile.
    if (::fstat(fd.get(), &status) != 0) return WholeFileRead::NotExamined;
    if (!S_ISREG(status.st_mode)) return WholeFileRead::NotAFile;
    // Refuses a large file before reading any of it. A size reported as 0 for a file with content
    // passes here and is held to the limit in the loop.
    if (static_cast<unsigned long long>(status.st_size) > limit) return WholeFileRead::TooLarge;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ended(WholeFileRead::ReadFailed, bytes);
        if (got == 0) return WholeFileRead::Read;
        // The file may grow while it is read; the limit holds all the same.
        if (bytes.size() + static_cast<std::size_t>(got) > limit)
            return ended(WholeFileRead::TooLarge, bytes);
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
#endif
}

}  // namespace tarvesko
