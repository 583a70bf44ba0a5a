// SPDX-License-Identifier: MIT
#pragma once

// The project file (.tarvesko): an SQLite database with a schema version. Every save is one
// transaction, so a kill at any moment leaves either the old or the new contents. One program at
// a time may change a file: a second one opens it read-only and is told so. A damaged file, or
// one of a newer version of the program, is refused and never written. One of an earlier version
// is read as this version reads it and is written only by a save of a change, which brings it up
// to date in the same transaction: opening, reading and computing it leave it byte for byte as it
// was, and a write-protected one is read all the same. A zero-byte file counts
// as damaged: this program never leaves one (a new project is written under another name and
// renamed into place), so it is what a failed copy or a crash left of a project, and showing it
// as an empty project would hide the loss.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "project/project.h"
#include "project/project_change.h"

namespace tarvesko::project {

inline constexpr std::string_view kProjectExtension = ".tarvesko";

enum class OpenIntent {
    OpenExisting,    // the file must be there
    CreateIfMissing  // a missing file becomes an empty project (its folder must be there)
};

class ProjectFile;

// Why a save was refused.
enum class SaveRefusal {
    None,      // the last save was made
    Other,     // read-only, disk full, damaged, ...
    Changed,   // another program changed the file since this program read it
    Replaced,  // another file has been put in its place since
    Gone       // the file has been moved away or deleted since
};

struct OpenOutcome {
    std::unique_ptr<ProjectFile> file;  // null when it could not be opened
    // In Russian, naming the path: why it could not be opened, or, with a file, why it is
    // read-only (another program has it open for changes, or the file is write-protected), and
    // that it is of an earlier version. Empty otherwise.
    std::string message;
};

OpenOutcome openProjectFile(const std::string& path, OpenIntent intent);

class ProjectFile {
  public:
    ~ProjectFile();
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;

    const std::string& path() const;
    bool readOnly() const;
    // Whether `path` names this very file, however it is spelled (another relative path, a link
    // to it): a program that opens its own open project again would otherwise find it held.
    bool isAt(const std::string& path) const;

    // The whole project. Nothing, and `message` says why in Russian naming the path, when it
    // cannot be read, or when what it holds is not what this program writes (a schema changed
    // by another program, a material's composition against the materials files' rules). What
    // was read is what the next save expects to find in the file.
    std::optional<Project> load(std::string& message) const;

    // The project a source at a time, for a plant too large to hold at once: its plant to
    // `plant`, then each source with its uses to `each`, in the project's order, all from one
    // read transaction, with the checks of load (a source is handed on only once it has passed
    // them). False from `each` stops the reading there. False, and `message` as load says it,
    // when the file could not be read to its end; the sources handed on until then stand. The
    // next save does not count on it.
    bool readEach(const std::function<void(const Plant&)>& plant,
                  const std::function<bool(Source&)>& each, std::string& message) const;

    // Replaces the contents with `project` in one transaction and gives the saved sources and
    // uses their ids in `project`. False, the file as it was, and `message` saying why in Russian
    // naming the path, when it cannot (read-only, disk full, ...), and when it is no longer what
    // this program last read or wrote: another program's change is never overwritten (see
    // lastSaveRefusal).
    bool save(Project& project, std::string& message);
    // Writes `change` of `before`, which must be what the file holds as this program last read
    // or wrote it, in one transaction: the rows the change touches alone, the others as they
    // are (see ProjectRows::write). The new rows' ids in `ids`. False, the file as it was, and
    // `message` saying why, on the same grounds as save.
    bool saveChange(const Project& before, const ProjectChange& change, ChangeIds& ids,
                    std::string& message);
    SaveRefusal lastSaveRefusal() const;
    // What the last save did beyond the change, in Russian naming the path: that it brought a
    // file of an earlier version up to date (see openProjectFile). Empty otherwise.
    const std::string& lastSaveNote() const;

  private:
    struct Impl;
    // Runs `rows` (given the rows and the guard of the connection they are read on) in one read
    // transaction with every check of a read around it; the data version read in `data`.
    template <typename Rows>
    bool read(Rows rows, std::int64_t& data, std::string& message) const;
    // Runs `rows` inside a write transaction with every check of a save around it.
    template <typename Rows>
    bool write(Rows rows, std::string& message);
    explicit ProjectFile(std::unique_ptr<Impl> impl);
    friend OpenOutcome openProjectFile(const std::string& path, OpenIntent intent);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tarvesko::project
