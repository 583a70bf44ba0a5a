// SPDX-License-Identifier: MIT
#pragma once

// What a file is, judged from its first bytes alone before SQLite is let near it: so that a file
// that is not ours, or is of a newer version, is refused without SQLite ever writing to it (a
// connection that may write rolls back a journal it finds, for one).

#include <cstdint>
#include <string_view>

namespace tarvesko::project {

enum class HeaderVerdict {
    Empty,       // zero bytes
    NotSqlite,   // shorter than SQLite's header, or another kind of file
    NotOurs,     // an SQLite database of another program
    Newer,       // ours, of a version this program does not know
    BadVersion,  // ours by its mark, yet with a version no program writes (0 or below)
    Ours         // ours, of this version or an older one
};

struct HeaderFacts {
    HeaderVerdict verdict = HeaderVerdict::NotSqlite;
    std::int32_t version = 0;  // SQLite's user_version, for an SQLite file
};

// `head` is the start of the file (at least the 100 bytes of SQLite's header when the file has
// them), `fileSize` its whole size.
HeaderFacts inspectHeader(std::string_view head, std::uint64_t fileSize, int knownVersion);

}  // namespace tarvesko::project
