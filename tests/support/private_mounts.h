// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace tarvesko::testsupport {

// Moves this process into a mount namespace of its own (inside a new user namespace when it is
// not root), so that it can mount small file systems that nobody else sees and that vanish with
// the process. Returns an empty string on success, otherwise why it is not possible here.
std::string enterPrivateMounts();

// Mounts a new tmpfs on `folder` with the given mount options ("size=64k", "nr_inodes=3").
// Empty string on success, otherwise the reason.
std::string mountTmpfs(const std::filesystem::path& folder, const std::string& options);

// As mountTmpfs, but device nodes made in it can be opened: for tests that need devices of their
// own. Making the nodes needs root; in a user namespace the kernel refuses them all the same.
std::string mountTmpfsWithDevices(const std::filesystem::path& folder, const std::string& options);

// Mounts the file `from` over the file `to`, which then cannot be renamed over or removed.
std::string bindMount(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes the file system mounted on `folder` read-only. Root's permissions do not stop writes to
// a writable file system, so this is the only way to get a folder that even root cannot change.
std::string remountReadOnly(const std::filesystem::path& folder);

// Writes to `file` until the file system refuses with "no space left".
void fillUp(const std::filesystem::path& file);

}  // namespace tarvesko::testsupport
