// SPDX-License-Identifier: MIT
#include "project/outputs/workbook_target.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace tarvesko::project {

WorkbookTarget::WorkbookTarget(const OutputFolder& folder, const std::string& name)
    : file_(folder.startFile(name)) {
    // Leaves path_ empty, which finish() takes as failure.
    if (!file_ || !file_->good()) return;
#if defined(__linux__)
    if (file_->descriptor() >= 0) {
        std::string path = "/proc/self/fd/" + std::to_string(file_->descriptor());
        // Where /proc is not mounted or the path refuses writing, control falls through to the
        // scratch file below.
        if (::access(path.c_str(), W_OK) == 0) {
            path_ = std::move(path);
            return;
        }
    }
#endif
    scratch_.emplace();
    if (scratch_->valid()) path_ = scratch_->path();
}

bool WorkbookTarget::finish() {
    if (!file_ || path_.empty()) return false;
    // scratch_ is set only when the direct path was not taken; otherwise the library's bytes are
    // already in file_.
    if (scratch_ && !file_->copyFrom(scratch_->path())) return false;
    return file_->finish();
}

}  // namespace tarvesko::project
