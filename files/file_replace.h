// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "files/removed_on_signal.h"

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
// Temporary files that killed writers left in the folder are removed by the next replacement:
// a temporary file is locked by its writer from its making to its rename, and one whose lock is
// free (or, where no lock can be taken, whose writer's process is gone) is left.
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

// The file `name` of the folder open at `folder`, written a part at a time as it is made (a
// plant's summary, whose rows come source by source) and put in place at the end as
// replaceOwnFile puts it: the parts go to a new temporary file in the folder, which finish()
// syncs and renames to `name` when there is nothing of that name or a regular file. Until then
// what `name` names is as it was; a writer that goes unfinished removes its temporary file, and so
// do SIGINT, SIGTERM and SIGHUP meanwhile (through the folder's path, `folderPath`).
class OwnFileWriter {
  public:
    OwnFileWriter(int folder, std::string name, const std::string& folderPath);
    ~OwnFileWriter();
    OwnFileWriter(const OwnFileWriter&) = delete;
    OwnFileWriter& operator=(const OwnFileWriter&) = delete;

    // Whether the temporary file was made and every write so far went through.
    bool good() const { return good_; }
    bool write(std::string_view bytes);
    // Writes on the whole file at `path` (one a library made, an archive, a workbook), read a
    // piece at a time so that a file of any size passes through the memory of one piece; false,
    // as write() is, when it could not be read whole or a piece could not be written.
    bool copyFrom(const std::string& path);
    // The temporary file, for a library that writes only to a path it opens itself; -1 when
    // none was made, and on Windows, where the parts are kept until finish().
    int descriptor() const { return file_; }
    // Syncs the file and renames it to `name`; false, and the temporary file gone, when any of
    // it failed or something else than a regular file is there under `name`.
    bool finish();

  private:
    void discard();
    void releaseLock();

    int folder_;  // unused on Windows
    std::string name_;
    std::string temporary_;  // on Windows the path of the file
    std::string parts_;      // on Windows only
    int file_ = -1;
    int lock_ = -1;  // another descriptor of the file, which holds its lock until the rename
    bool replacing_ = false;  // a regular file was there when the writing began
    bool good_ = false;
    RemovedOnSignal removed_;
};

// installTemporaryFileCleanup (files/removed_on_signal.h) has SIGINT, SIGTERM and SIGHUP remove
// the temporary file of every replacement in progress, in whichever thread, program or module it
// runs.

}  // namespace tarvesko
