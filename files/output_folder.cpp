// SPDX-License-Identifier: MIT
#include "files/output_folder.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "files/failure_message.h"
#include "files/file_replace.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tarvesko {
namespace {

// The folder's own messages.
namespace text {
constexpr std::string_view kNotMade = "создать папку";
constexpr std::string_view kLink = "Папка ";
constexpr std::string_view kLinkEnd =
    " — символическая ссылка: в папку, которая ведет в другое место, отчеты не записываются";
constexpr std::string_view kEnd = " !!!";
}  // namespace text

// "folder/" names the folder a link "folder" leads to; without its slashes the name is the
// link's own.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

OutputFolder::OutputFolder(std::string path) : path_(withoutTrailingSlashes(std::move(path))) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(fs::path(path_), error);
    const fs::file_status status = fs::symlink_status(fs::path(path_), error);
    if (fs::is_symlink(status)) {
        link_ = true;
        problem_ = std::string(text::kLink) + path_ + std::string(text::kLinkEnd) +
                   std::string(text::kEnd);
        return;
    }
#if defined(_WIN32)
    if (!fs::is_directory(status)) problem_ = failureMessage(text::kNotMade, path_);
#else
    // A link put in its place after that look is refused here all the same.
#if defined(O_PATH)
    // O_PATH: a folder one may write to without reading it still takes the reports.
    descriptor_ = ::open(path_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
#else
    descriptor_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
#endif
    if (descriptor_ >= 0) {
        // Once for all the files that follow: what killed writers left is gone before them.
        sweepLeftTemporaries(descriptor_);
        return;
    }
    struct stat found;
    link_ = ::lstat(path_.c_str(), &found) == 0 && S_ISLNK(found.st_mode);
    if (link_)
        problem_ = std::string(text::kLink) + path_ + std::string(text::kLinkEnd) +
                   std::string(text::kEnd);
    else
        problem_ = failureMessage(text::kNotMade, path_);
#endif
}

OutputFolder::~OutputFolder() {
#if !defined(_WIN32)
    if (descriptor_ >= 0) ::close(descriptor_);
#endif
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : path_(std::move(other.path_)),
      problem_(std::move(other.problem_)),
      link_(other.link_),
      descriptor_(std::exchange(other.descriptor_, -1)) {}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
    if (this != &other) {
        std::swap(path_, other.path_);
        std::swap(problem_, other.problem_);
        std::swap(link_, other.link_);
        std::swap(descriptor_, other.descriptor_);
    }
    return *this;
}

bool OutputFolder::isOpen() const { return problem_.empty(); }

std::string OutputFolder::pathOf(std::string_view name) const {
    std::string path = path_;
    if (path.empty() || path.back() != '/') path += '/';
    return path.append(name);
}

bool OutputFolder::put(const std::string& name, std::string_view bytes) const {
    if (!isOpen()) return false;
#if defined(_WIN32)
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(fs::path(pathOf(name)), error);
    if (fs::exists(status) && !fs::is_regular_file(status)) return false;
    return replaceFileContents(pathOf(name), bytes);
#else
    return replaceOwnFile(descriptor_, name, bytes);
#endif
}

std::unique_ptr<OwnFileWriter> OutputFolder::startFile(const std::string& name) const {
    if (!isOpen()) return nullptr;
    return std::make_unique<OwnFileWriter>(descriptor_, name, path_);
}

}  // namespace tarvesko
