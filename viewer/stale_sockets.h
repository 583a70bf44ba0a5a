// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The names of the main program's socket for its viewer and of the folder it may make for it,
// and the sweep of the sockets that copies of the program which were killed left behind. Plain
// C++ on POSIX.
namespace tarvesko::viewer {

// "tarvesko-viewer-PID-RANDOM": the process id keeps the copies of the program apart, the random
// part (16 small hexadecimal digits) keeps a copy off the name of a socket one that ended left.
std::string socketName(long pid, std::string_view randomHex);
// The process id a name of that form carries; 0 for any other name.
long pidOfSocketName(std::string_view name);

// The program's own private folder in the temporary folder, for mkdtemp and QTemporaryDir.
inline constexpr std::string_view kOwnFolderTemplate = "tarvesko-XXXXXX";
// Whether a name is of that form: "tarvesko-" and six letters or digits.
bool isOwnFolderName(std::string_view name);

// Removes what killed copies of the program left: in `runtimeFolder` (the user's runtime
// folder, when it is one only the user may enter; empty for none), the sockets named as above,
// and in `temporaryFolder` the sockets in the program's own folders, with a folder emptied so.
// Only a socket of this user whose name carries the number of a process that no longer exists,
// and at which nobody listens, is removed; a folder only when it is this user's, private, and
// held such a socket. Nothing else is touched. Gives the number of sockets removed.
int sweepStaleSockets(const std::string& runtimeFolder, const std::string& temporaryFolder);

}  // namespace tarvesko::viewer
