// SPDX-License-Identifier: MIT
#include "files/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "files/file_lock.h"

namespace tarvesko {
namespace {

constexpr std::string_view kPrefix = "tarvesko-";
constexpr std::size_t kRandomLetters = 12;
constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string randomLetters() {
    std::random_device random;
    std::string letters;
    for (std::size_t i = 0; i < kRandomLetters; ++i) letters += kLetters[random() % 36];
    return letters;
}

}  // namespace

std::string privateFoldersPlace() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : base.string();
}

long makerOfPrivateFolder(std::string_view name) {
    if (name.substr(0, kPrefix.size()) != kPrefix) return 0;
    name.remove_prefix(kPrefix.size());
    const std::size_t beforeRandom = name.rfind('-');
    if (beforeRandom == std::string_view::npos || name.size() - beforeRandom - 1 != kRandomLetters)
        return 0;
    for (char c : name.substr(beforeRandom + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return 0;
    name = name.substr(0, beforeRandom);
    const std::size_t beforeId = name.rfind('-');
    if (beforeId == std::string_view::npos || beforeId == 0) return 0;
    for (char c : name.substr(0, beforeId))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return 0;
    const std::string_view digits = name.substr(beforeId + 1);
    if (digits.empty() || digits.size() > 10 || digits[0] == '0') return 0;
    long long id = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        id = id * 10 + (c - '0');
    }
    return id <= 2147483647 ? static_cast<long>(id) : 0;
}

PrivateFolder::PrivateFolder(std::string_view prefix) {
    const std::string base =
        privateFoldersPlace() + "/" + std::string(prefix) + "-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
        const std::string path = base + randomLetters();
        const std::string lockPath = path + "/" + std::string(kLockName);
        // Kept for a signal before it is made, and locked before a signal may end the process.
        const SignalsHeld held;
        if (!held.mayMake()) break;
        removed_ = RemovedOnSignal(path, RemovedOnSignal::Kind::OwnFolder);
        // Readable and writable by its owner alone.
        if (::mkdir(path.c_str(), 0700) != 0) {
            removed_.release();
            if (errno == EEXIST) continue;
            break;
        }
        lock_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lock_ >= 0 && lockAsMaker(lock_)) {
            path_ = path;
            break;
        }
        // A sweep of another program took it between its making and its lock (its maker's id
        // was a killed program's, now this one's): it goes, and another name is made.
        if (lock_ >= 0) ::close(lock_);
        lock_ = -1;
        ::unlink(lockPath.c_str());
        ::rmdir(path.c_str());
        removed_.release();
    }
}

PrivateFolder::~PrivateFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
    // After the folder: a sweep that finds it meanwhile sees it in use.
    if (lock_ >= 0) ::close(lock_);
    removed_.release();
}

}  // namespace tarvesko
