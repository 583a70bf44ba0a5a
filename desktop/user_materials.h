// SPDX-License-Identifier: MIT
#pragma once

// The user's own materials file on disk (platform::userMaterialsPath()): reading it, changing it
// so that nothing is ever lost, and the import and export of its entries as CSV tables. Shared by
// the windows and tarvesko-calc; plain C++.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/material_file.h"
#include "calc/material_set.h"

namespace tarvesko {

// The user's file as read from disk.
struct MaterialsFileState {
    // The catalogue with the file's good entries, and the faults of its other lines.
    LoadedMaterials loaded;
    // Something is there at the path, read or not.
    bool present = false;
    // The file is there but could not be read (no permission, a folder in its place, too large).
    bool unreadable = false;
    // What is wrong with the file, in Russian, naming the file and its faulty lines; empty when
    // nothing is. While it is not empty, the program writes nothing into the file.
    std::string problem;
};

// Reads the file afresh. A file that is not there holds no entries and is no fault; an empty
// path means no file at all.
MaterialsFileState readMaterialsFile(const std::string& path);

// A change of the user's entries: the brands removed first, then the entries put, each replacing
// an entry of the same brand in its place or else added at the end.
struct MaterialsChange {
    std::vector<std::string> removed;
    std::vector<MaterialEntry> put;
};

// Makes the change on the file as it is at this moment, so that another copy of the program
// saving at the same time loses nothing of its own and for the same brand the later save wins:
// under an exclusive lock of the lock file beside it (materials.csv.lock), the file is read
// afresh, changed, and replaced through a temporary file and a rename. The folder is made when
// missing. A file that cannot be read or has faulty lines is left byte for byte as it is, and so
// is the file when the change would put in an entry the set refuses. `state` is the file as it
// is afterwards: after the change, or as it was found. False, and `message` saying why in
// Russian, when it was not saved; the file is then as it was.
bool changeMaterialsFile(const std::string& path, const MaterialsChange& change,
                         MaterialsFileState& state, std::string& message);

// What an import of a table would add: the lines it takes and those it refuses, with why.
struct MaterialsImport {
    std::vector<MaterialFileLine> taken;
    std::vector<MaterialFileFault> refused;
};

// Reads a table to import, in any form readMaterialFile accepts, in UTF-8 or Windows-1251. Lines
// the set refuses (a brand with the methodology's data) are refused with their reason; a brand the
// user already has is taken and will replace that entry.
MaterialsImport readMaterialsImport(std::string_view bytes, const MaterialSet& current);

// A table to import as UTF-8 text, its bytes decoded as readMaterialsImport decodes them.
// Nothing, and `message` in Russian naming the path, when it is missing or cannot be read.
std::optional<std::string> readTableFile(const std::string& path, std::string& message);
// The same file's bytes as they are (a workbook's, say), with the same messages.
std::optional<std::string> readTableFileBytes(const std::string& path, std::string& message);

// The user's entries as a table to export: the user's file with a byte-order mark, by which
// office suites recognise UTF-8.
std::string materialsExportBytes(const MaterialSet& materials);

}  // namespace tarvesko
