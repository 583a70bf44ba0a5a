// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvesko {

// Puts `bytes` at `path` so that whatever reads it sees either what was there or all of the new
// bytes, never a part. What happens depends on what `path` names:
// - nothing, or a regular file: the bytes go to a new temporary file beside it, which is then
//   renamed over it. A replaced file keeps its mode (and its owner and group where the process
//   may set them); a new file gets the mode the umask leaves.
// - a symbolic link: it is followed to its final target, which is created or replaced as above
//   in the target's own folder; the link stays as it was.
// - a character device or a FIFO (/dev/null, /dev/stdout, a named pipe): the bytes are written
//   straight into it, nothing is created. A FIFO that nobody reads is a failure, not a wait.
// - anything else (a folder, a socket, a block device): refused.
// On failure what `path` names is as it was, no temporary file is left, and the result is false.
// Temporary files that killed writers left in the folder are removed by the next replacement.
// One replacement runs at a time; concurrent calls wait for each other.
bool replaceFileContents(const std::string& path, std::string_view bytes);

// The file `name` in the folder open at the descriptor `folder` (see files/output_folder.h), a
// file of the program's own in a folder of its own: `bytes` go to a new temporary file in that
// folder, renamed to `name` as above. Only nothing or a regular file of that name is replaced:
// a symbolic link there is refused, never followed, as is a folder, a device, a FIFO or a socket.
// `name` is one name, no path.
// A folder of the program's own is swept once when it is opened (sweepLeftTemporaries), not
// before every file: a plant of ten thousand reports would read the whole folder again for each.
#if !defined(_WIN32)
bool replaceOwnFile(int folder, const std::string& name, std::string_view bytes);

// Removes the temporary files in the folder open at `folder` that writers killed outright
// (SIGKILL, a power cut) left there.
void sweepLeftTemporaries(int folder);
#endif

// Has SIGINT, SIGTERM and SIGHUP remove the temporary file of a replacement in progress (and the
// paths kept by RemovedOnSignal, files/removed_on_signal.h), then end the process as the signal
// would have. Call it at the start of main, before any thread starts.
// A signal the process ignores (nohup) or already handles is left alone. Nothing on Windows.
void installTemporaryFileCleanup();

}  // namespace tarvesko
