// SPDX-License-Identifier: MIT
#include "files/private_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace tarvesko {

// Makes the folder, then registers its path for removal on a signal; teardown deletes first and
// releases last, so a signal in between still finds the path registered.
PrivateFolder::PrivateFolder(std::string_view prefix) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) base = "/tmp";
    // mkdtemp fills in the six X's in place, so `pattern` then holds the real name.
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp makes it readable and writable by its owner alone.
    if (::mkdtemp(pattern.data())) path_ = pattern;
    if (!path_.empty()) removed_ = RemovedOnSignal(path_, RemovedOnSignal::Kind::OwnFolder);
}

PrivateFolder::~PrivateFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
    removed_.release();
}

}  // namespace tarvesko
