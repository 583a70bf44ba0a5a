// SPDX-License-Identifier: MIT
#include "report/file_replace.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace tarvesko {
namespace {

namespace fs = std::filesystem;

// Creates a file that did not exist before ("x" mode), so another writer's file is never reused.
std::FILE* createTemporaryBeside(const fs::path& target, fs::path& created) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        created =
            folder / (".tarvesko-" + std::to_string(random()) + std::to_string(random()) + ".tmp");
        if (std::FILE* file = std::fopen(created.string().c_str(), "wbx")) return file;
        std::error_code ignored;
        if (!fs::exists(created, ignored)) return nullptr;  // the folder refuses new files
    }
    return nullptr;
}

bool writeAll(std::FILE* file, std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
    if (std::fflush(file) != 0) return false;
#if defined(__unix__) || defined(__APPLE__)
    // The rename must not reach the disk before the content does.
    if (::fsync(::fileno(file)) != 0) return false;
#endif
    return true;
}

}  // namespace

bool replaceFileContents(const std::string& path, std::string_view bytes) {
    const fs::path target(path);
    if (target.filename().empty()) return false;
    fs::path temporary;
    std::FILE* file = createTemporaryBeside(target, temporary);
    if (!file) return false;
    const bool written = writeAll(file, bytes);
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed) {
        fs::rename(temporary, target, error);
        if (!error) return true;
    }
    fs::remove(temporary, error);
    return false;
}

}  // namespace tarvesko
