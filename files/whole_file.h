// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace tarvesko {

// How reading a file whole went; each caller words it for its own messages.
enum class WholeFileRead {
    Read,
    Missing,      // nothing at the path
    Denied,       // no permission to open it
    NotOpened,    // it would not open for another reason
    NotExamined,  // opened, but the system would not say what it is
    NotAFile,     // a folder, a FIFO, a device, a socket
    TooLarge,     // more than the limit, whether so when opened or grown while read
    ReadFailed,   // a read failed part way
};

// Reads the whole file at `path` (followed through links) into `bytes`, at most `limit` bytes,
// in one pass; `bytes` is empty unless the result is Read. Only a regular file is read: a FIFO
// or a device could block or never end, so it is opened without waiting and left unread. The
// limit holds on every system, also for a file that grows while it is read; a read or open cut
// short by a signal is retried.
WholeFileRead readWholeFile(const std::string& path, std::size_t limit, std::string& bytes);

}  // namespace tarvesko
