// SPDX-License-Identifier: MIT
// Crafted project files fed to the loader. An input is either a whole file (it starts with
// SQLite's header) or SQL that another program runs on a good project file of this program's,
// with the schema writable ("PRAGMA writable_schema = ON" may be part of it). The file is then
// opened and loaded as the program does. Checks: the open and the load end (a statement of the
// file's own that would never end is stopped by the file's time limit, so a hang is a finding);
// the file is left byte for byte as it was, accepted or refused; a file accepted has exactly the
// schema of a file the program makes itself (of this version, or of an earlier one, which is read
// as it is), read here by SQLite directly, and materials within the materials files' bounds; a
// refusal says why in a message naming the file.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "calc/material_set.h"
#include "fuzz/fuzz_check.h"
#include "project/file/project_file.h"
#include "project/file/project_schema.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvesko;
using tarvesko::fuzz::check;

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check(static_cast<bool>(out.flush()), "the scratch file can be written", path.string());
}

// sqlite_schema as SQLite itself gives it, sorted: kind, name, table and statement of each.
std::vector<std::string> schemaRows(const std::string& path) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db,
            "SELECT type || '|' || name || '|' || tbl_name || '|' || coalesce(sql, '-') FROM "
            "main.sqlite_schema ORDER BY 1",
            [](void* out, int, char** values, char**) {
                static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "");
                return 0;
            },
            &rows, nullptr);
        char* encoding = nullptr;
        sqlite3_exec(
            db, "PRAGMA encoding",
            [](void* out, int, char** values, char**) {
                static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "");
                return 0;
            },
            &rows, &encoding);
        sqlite3_free(encoding);
    }
    sqlite3_close(db);
    return rows;
}

struct Scratch {
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    fs::path file;
    std::string good;                   // the good project file's bytes
    std::vector<std::string> goodRows;  // its schema
    // The schemas of the earlier versions, as their steps make them.
    std::vector<std::vector<std::string>> olderRows;
};

const Scratch& scratch() {
    static const Scratch made = [] {
        Scratch s;
        std::string pattern = (fs::temp_directory_path() / "tarvesko-project-fuzz-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr, "a scratch folder", pattern);
        s.folder = pattern;
        s.file = s.folder / "plant.tarvesko";
        project::OpenOutcome opened =
            project::openProjectFile(s.file.string(), project::OpenIntent::CreateIfMissing);
        check(opened.file != nullptr, "a new project", opened.message);
        project::Project plant;
        plant.plant.name = "Завод";
        const MaterialSet materials;
        for (const char* number : {"0001", "0002"}) {
            project::Source& source = plant.sources.emplace_back();
            source.number = number;
            for (const char* brand : {"НЦ-0135", "ГФ-017"}) {
                project::MaterialUse& use = source.uses.emplace_back();
                use.input.brand = brand;
                use.material = project::snapshotOf(materials, brand);
            }
        }
        std::string message;
        check(opened.file->save(plant, message), "the good project saved", message);
        opened.file.reset();
        s.good = readBytes(s.file);
        s.goodRows = schemaRows(s.file.string());
        const auto steps = project::projectMigrations();
        for (std::size_t version = 1; version < steps.size(); ++version) {
            const fs::path older = s.folder / ("version-" + std::to_string(version) + ".db");
            sqlite3* db = nullptr;
            const int opened = sqlite3_open_v2(older.c_str(), &db,
                                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            const int made =
                opened == SQLITE_OK ? project::migrateSchema(db, steps.first(version)) : opened;
            sqlite3_close(db);
            check(made == SQLITE_OK, "the schema of an earlier version", older.string());
            s.olderRows.push_back(schemaRows(older.string()));
            fs::remove(older);
        }
        return s;
    }();
    return made;
}

// Whether SQL could write outside the scratch file (another database attached, VACUUM INTO a
// file, a folder of its own for temporary files): such an input is not run.
bool reachesOtherFiles(std::string sql) {
    for (char& c : sql) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view word : {"attach", "vacuum", "directory"})
        if (sql.find(word) != std::string::npos) return true;
    return false;
}

int denyAttach(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

// Another program's SQL, itself stopped after a second: the file's, not the program's, time.
void runForeignSql(const std::string& path, const std::string& sql) {
    if (reachesOtherFiles(sql)) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_set_authorizer(db, denyAttach, nullptr);
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        sqlite3_progress_handler(
            db, 1000,
            [](void* until) {
                return std::chrono::steady_clock::now() >
                               *static_cast<std::chrono::steady_clock::time_point*>(until)
                           ? 1
                           : 0;
            },
            const_cast<std::chrono::steady_clock::time_point*>(&deadline));
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    ::unlink((path + "-journal").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Scratch& s = scratch();
    const std::string path = s.file.string();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Whatever the last input left beside it goes first.
    for (const auto& entry : fs::directory_iterator(s.folder)) fs::remove_all(entry.path());
    if (input.substr(0, kSqliteMagic.size()) == kSqliteMagic) {
        writeBytes(path, input);
    } else {
        writeBytes(path, s.good);
        runForeignSql(path, std::string(input));
    }
    const std::string before = readBytes(path);

    std::string message;
    project::OpenOutcome opened = project::openProjectFile(path, project::OpenIntent::OpenExisting);
    std::optional<project::Project> loaded;
    if (opened.file) loaded = opened.file->load(message);
    opened.file.reset();
    check(readBytes(path) == before, "the file is left as it was", message + opened.message);

    if (!loaded) {
        const std::string& why = opened.message.empty() ? message : opened.message;
        check(!why.empty() && why.find(path) != std::string::npos, "a refusal names the file", why);
        return 0;
    }
    const std::vector<std::string> accepted = schemaRows(path);
    check(accepted == s.goodRows ||
              std::find(s.olderRows.begin(), s.olderRows.end(), accepted) != s.olderRows.end(),
          "an accepted file has the program's own schema", path);
    for (const project::Source& source : loaded->sources)
        for (const project::MaterialUse& use : source.uses) {
            const MaterialSnapshot& m = use.material;
            double sum = 0;
            bool bounded = m.volatileShare >= 0 && m.volatileShare <= 100;
            for (double c : m.content) {
                bounded = bounded && c >= 0 && c <= 100;
                sum += c;
            }
            check(bounded && sum <= 100.05 + 1e-9, "an accepted material is within its bounds",
                  m.brand);
        }
    return 0;
}
