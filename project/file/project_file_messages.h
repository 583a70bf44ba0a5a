// SPDX-License-Identifier: MIT
#pragma once

// The project file's Russian messages. Each names the file and says what happened to it; every
// refusal says the file was left as it is.

#include <string>
#include <string_view>

namespace tarvesko::project::messages {

// Why an operation failed, from SQLite's result code and the system's error number behind it
// (0 when there is none): a short Russian phrase for the parentheses of the messages below.
std::string reasonOf(int sqliteCode, int systemError);
std::string reasonOfSystemError(int systemError);

std::string noPath();
std::string missing(std::string_view path);
std::string isFolder(std::string_view path);
std::string notRegularFile(std::string_view path);
std::string cannotOpen(std::string_view path, std::string_view reason);
std::string cannotCreate(std::string_view path, std::string_view reason);

std::string empty(std::string_view path);
std::string notSqlite(std::string_view path);
std::string notOurs(std::string_view path);
std::string newer(std::string_view path, int fileVersion, int knownVersion);
std::string damaged(std::string_view path, std::string_view detail);
std::string interruptedReadOnly(std::string_view path);
// A file of an earlier version, read as this version reads it and left as it is until a change
// is saved in it; read-only, it stays so.
std::string olderReadAsIs(std::string_view path, int fileVersion, int knownVersion);
std::string olderReadOnly(std::string_view path, int fileVersion, std::string_view readOnlyMessage);
// A save that brought such a file up to date with the change.
std::string upgradedAtSave(std::string_view path, int fileVersion, int knownVersion);
std::string busy(std::string_view path);
// The schema is not the one this program writes: another program added to it or changed it.
std::string foreignSchema(std::string_view path);
// A use's material breaks the rules of the materials files; `place` names the source and the use.
std::string badMaterial(std::string_view path, std::string_view place, std::string_view fault);
// `fault`: "Высота, м: не может быть меньше 0 (указано: «-1»)".
std::string badSourceFields(std::string_view path, std::string_view number, std::string_view fault);
// A source's number holds an invisible mark; `fault` is calc/source_number.h's, which quotes the
// number as it looks.
std::string badSourceNumber(std::string_view path, std::string_view fault);

std::string heldByAnother(std::string_view path);
std::string writeProtected(std::string_view path);
std::string noLocks(std::string_view path);

std::string cannotRead(std::string_view path, std::string_view reason);
std::string saveReadOnly(std::string_view path, std::string_view readOnlyMessage);
std::string cannotSave(std::string_view path, std::string_view reason);
// A save refused because the file is no longer what this program read from it.
std::string changedSinceRead(std::string_view path);
std::string replacedSinceRead(std::string_view path);
std::string goneSinceRead(std::string_view path);
// A save refused because SQLite has no id left for a new source or use.
std::string noIdsLeft(std::string_view path);

}  // namespace tarvesko::project::messages
