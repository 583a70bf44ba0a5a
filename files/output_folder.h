// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/file_replace.h"

namespace tarvesko {

// A folder the program fills with files it names itself: a plant's reports and summary (the
// window's "<project>-отчеты", tarvesko-calc --output-dir). A project may come from someone else
// with such a folder beside it, so nothing in it is taken on trust: the folder itself must not
// be a symbolic link, and a file is only ever made or replaced there, never written through a
// link or into a device, a FIFO or a folder of its name. The folder is opened once, and every
// file is made, written and renamed relative to that very folder, whatever is renamed in the
// path meanwhile. The folders above it are the user's path and are followed as given.
class OutputFolder {
  public:
    // Opens the folder at `path`, making it (and the folders above it) when missing. Whether
    // that worked is isOpen(); problem() tells why not.
    explicit OutputFolder(std::string path);
    ~OutputFolder();
    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&& other) noexcept;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    bool isOpen() const;
    // In Russian, naming the folder: it could not be made, or it is a symbolic link. Empty when
    // the folder is open.
    const std::string& problem() const { return problem_; }
    // Whether it was refused for being a symbolic link (rather than not made).
    bool isLink() const { return link_; }
    const std::string& path() const { return path_; }
    // The path of the file `name` in it, as messages name it.
    std::string pathOf(std::string_view name) const;

    // Puts `bytes` in the file `name` (one name, no path) as replaceFileContents puts a report
    // in place, when there is nothing of that name or a regular file; false for anything else
    // there (a link above all), and when the file could not be written.
    bool put(const std::string& name, std::string_view bytes) const;

    // The file `name` (one name, no path) written a part at a time and put in place as put()
    // puts it (files/file_replace.h, OwnFileWriter); null when the folder is not open.
    std::unique_ptr<OwnFileWriter> startFile(const std::string& name) const;

  private:
    std::string path_;
    std::string problem_;
    bool link_ = false;
    int descriptor_ = -1;  // of the folder; unused on Windows
};

}  // namespace tarvesko
