// SPDX-License-Identifier: MIT
#include "project/file/project_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "calc/source_number.h"
#include "files/descriptor.h"
#include "files/file_lock.h"
#include "project/file/connection_guard.h"
#include "project/file/project_file_header.h"
#include "project/file/project_file_messages.h"
#include "project/file/project_rows.h"
#include "project/file/project_schema.h"
#include "project/file/schema_check.h"
#include "project/file/snapshot_rules.h"
#include "project/file/sqlite_handle.h"
#include "project/source_fields.h"

namespace tarvesko::project {

namespace {

// SQLite's library is built with URI file names on: "file:x" or ":memory:" would not name the
// file of that name. A relative path with "./" before it always does.
std::string literalPath(const std::string& path) {
    return path.front() == '/' ? path : "./" + path;
}

int openDescriptor(const std::string& path, int flags) {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool syncFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const Descriptor fd(openDescriptor(folder.string(), O_RDONLY | O_DIRECTORY));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

// Writes the schema of an empty project into the (empty) file at `path`; SQLite's result code,
// and the system's error behind a failure in `systemError`.
int writeEmptyProject(const std::string& path, int& systemError) {
    ConnectionGuard guard;  // outlives the connection
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(literalPath(path).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const sqlite::Database db(raw);
    if (rc == SQLITE_OK) rc = guard.install(raw);
    if (rc == SQLITE_OK) rc = sqlite::execute(raw, "PRAGMA synchronous = FULL");
    if (rc == SQLITE_OK) rc = migrateSchema(raw, projectMigrations());
    systemError = raw ? sqlite3_system_errno(raw) : 0;
    return rc;
}

// A new project is written completely under a name of its own and then renamed to `path`
// without replacing anything there, so a kill leaves either no file or a whole project, never
// the zero-byte file that SQLite's own creation would leave for a moment. Empty on success or
// when another program created the file meanwhile (it is then opened as it is).
std::string createProjectFile(const std::string& path) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::random_device random;
    std::string temporary;
    Descriptor created;
    for (int attempt = 0; attempt < 100 && created.get() < 0; ++attempt) {
        temporary = (folder / (".tarvesko-project-" + std::to_string(random()) + ".new")).string();
        created = Descriptor(
            ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (created.get() < 0 && errno != EEXIST) break;
    }
    if (created.get() < 0)
        return messages::cannotCreate(path, messages::reasonOfSystemError(errno));
    created.reset();

    auto removeTemporary = [&temporary] {
        ::unlink(temporary.c_str());
        ::unlink((temporary + "-journal").c_str());
    };
    int error = 0;
    if (const int rc = writeEmptyProject(temporary, error); rc != SQLITE_OK) {
        removeTemporary();
        return messages::cannotCreate(path, messages::reasonOf(rc, error));
    }
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        error = errno;
        // A file system without that rename still has links, which never replace either.
        if (error == EINVAL || error == ENOSYS) {
            error = ::link(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
        }
        // Some have neither (exFAT through FUSE): there a plain rename, after a last look.
        if (error == EPERM || error == EOPNOTSUPP) {
            struct stat existing;
            if (::lstat(path.c_str(), &existing) == 0)
                error = EEXIST;
            else
                error = ::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
        }
        removeTemporary();
        if (error == EEXIST) return {};
        if (error != 0) return messages::cannotCreate(path, messages::reasonOfSystemError(error));
    }
    syncFolderOf(target);
    return {};
}

// What the checks of a freshly opened connection found.
struct Verdict {
    bool ok = false;
    std::string message;
};

Verdict failureOf(const std::string& path, sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return {false, messages::notSqlite(path)};
        case SQLITE_CORRUPT:
            return {false, messages::damaged(path, "файл обрезан или испорчен")};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {false, messages::busy(path)};
        default:
            break;
    }
    if (rc == SQLITE_READONLY_ROLLBACK) return {false, messages::interruptedReadOnly(path)};
    return {false, messages::cannotOpen(path, messages::reasonOf(rc, sqlite3_system_errno(db)))};
}

// The data version SQLite keeps for a connection: it moves whenever the file was changed by
// anything but this connection (another program's commit, a copy put over it).
int dataVersion(sqlite3* db, std::int64_t& version) {
    const sqlite::Statement statement = sqlite::prepare(db, "PRAGMA main.data_version");
    int rc = statement ? sqlite3_step(statement.get()) : sqlite3_errcode(db);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    version = sqlite3_column_int64(statement.get(), 0);
    return SQLITE_OK;
}

// Whether the schema is `expected`, inside a transaction of the caller's. Nothing but SQLite's
// record of the schema is read, so a foreign view or trigger is never run.
int schemaIs(sqlite3* db, const Schema& expected, bool& same) {
    Schema found;
    const int rc = readSchema(db, found);
    same = rc == SQLITE_OK && found == expected;
    return rc;
}

// The file's version and whether its schema is exactly the one this program writes for it
// (`schemas`: of each version, the first at [0]), inside a transaction of the caller's.
int layoutOf(sqlite3* db, const std::vector<Schema>& schemas, int& version, bool& ours) {
    ours = false;
    const sqlite::Statement statement = sqlite::prepare(db, "PRAGMA main.user_version");
    const int rc = statement ? sqlite3_step(statement.get()) : sqlite3_errcode(db);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    const std::int64_t found = sqlite3_column_int64(statement.get(), 0);
    if (found < 1 || found > static_cast<std::int64_t>(schemas.size())) return SQLITE_OK;
    version = static_cast<int>(found);
    return schemaIs(db, schemas[static_cast<std::size_t>(version - 1)], ours);
}

// A file of an earlier version as this version reads it: a copy in memory, brought up to date by
// the very steps that bring the file itself up to date at its first save, so that what is read
// is what that save finds. Reading never writes the file, so one that is write-protected or held
// by another program is read all the same, and one refused after the read is left as it was.
struct UpgradedCopy {
    ConnectionGuard guard;  // outlives the connection
    sqlite::Database db;
    ProjectRows rows;  // statements of `db`, finalized before it closes

    // Inside a read transaction on `file`, whose schema has been found to be that of its
    // version: the copy is of what that transaction sees.
    int make(sqlite3* file) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE,
                                 nullptr);
        db.reset(raw);
        if (rc == SQLITE_OK) rc = guard.install(raw);
        if (rc == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(raw, "main", file, "main");
            if (!backup) return sqlite3_errcode(raw);
            sqlite3_backup_step(backup, -1);
            rc = sqlite3_backup_finish(backup);
        }
        if (rc == SQLITE_OK) rc = migrateSchema(raw, projectMigrations());
        if (rc == SQLITE_OK && !rows.prepare(raw, false)) rc = SQLITE_CORRUPT;
        return rc;
    }
};

// Reads the version in a transaction of its own, which is also where SQLite rolls back a save
// that a killed program left unfinished; then the schema, which must be exactly the one this
// program writes for that version before anything else of the file is read; then the whole
// file: every page, and that the index agrees with its table (a few milliseconds for a plant of
// 10 000 uses).
Verdict checkOpened(const std::string& path, sqlite3* db, const std::vector<Schema>& schemas,
                    int& version, std::int64_t& data) {
    int rc = sqlite::execute(db, "BEGIN");
    std::int64_t applicationId = 0, userVersion = 0;
    std::string checkResult;
    if (rc == SQLITE_OK) {
        const sqlite::Statement statement =
            sqlite::prepare(db,
                            "SELECT application_id, user_version FROM pragma_application_id, "
                            "pragma_user_version");
        rc = statement ? sqlite3_step(statement.get()) : sqlite3_errcode(db);
        if (rc == SQLITE_ROW) {
            applicationId = sqlite3_column_int64(statement.get(), 0);
            userVersion = sqlite3_column_int64(statement.get(), 1);
            rc = SQLITE_OK;
        }
    }
    // The header was judged before; a rolled back save never changes these, yet what the journal
    // gave back is what counts.
    const bool known =
        applicationId == kApplicationId && userVersion >= 1 && userVersion <= kSchemaVersion;
    bool ours = false;
    if (rc == SQLITE_OK && known)
        rc = schemaIs(db, schemas[static_cast<std::size_t>(userVersion - 1)], ours);
    if (rc == SQLITE_OK && ours) {
        const sqlite::Statement statement = sqlite::prepare(db, "PRAGMA integrity_check(1)");
        rc = statement ? sqlite3_step(statement.get()) : sqlite3_errcode(db);
        if (rc == SQLITE_ROW) {
            sqlite::columnText(statement.get(), 0, checkResult);
            rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK && ours) rc = dataVersion(db, data);
    const Verdict failure = rc == SQLITE_OK ? Verdict{} : failureOf(path, db, rc);
    if (!sqlite3_get_autocommit(db)) sqlite::execute(db, "COMMIT");
    if (rc != SQLITE_OK) return failure;
    if (applicationId != kApplicationId) return {false, messages::notOurs(path)};
    if (userVersion > kSchemaVersion)
        return {false, messages::newer(path, static_cast<int>(userVersion), kSchemaVersion)};
    if (userVersion < 1) return {false, messages::damaged(path, "в нем не указана версия")};
    if (!ours) return {false, messages::foreignSchema(path)};
    if (checkResult != "ok")
        return {false, messages::damaged(path, "не пройдена проверка целостности")};
    version = static_cast<int>(userVersion);
    return {true, {}};
}

}  // namespace

struct ProjectFile::Impl {
    std::string path;
    // Holds the lock that makes this the one program changing the file: flock on a descriptor of
    // our own. On Linux it is apart from the POSIX locks SQLite takes, and it ends with the
    // process, so a killed program blocks nobody. It is closed after the connection (members go
    // in reverse order): closing any descriptor of the file drops the POSIX locks that this
    // process's connections hold on it.
    Descriptor lock;
    ConnectionGuard guard;  // called by the connection until it closes
    sqlite::Database db;
    ProjectRows rows;  // statements of `db`, finalized before it closes
    bool readOnly = false;
    std::string readOnlyMessage;
    // The file opened, which a rename or a second link leaves the same.
    dev_t device = 0;
    ino_t inode = 0;
    // The schema this program writes for each version, the first at [0]: the file keeps to its
    // version's between the checks.
    std::vector<Schema> schemas;
    // Whether `rows` is prepared on the file, which it is once the file is of this version.
    bool rowsReady = false;
    // What the last save did beyond the change (see lastSaveNote).
    std::string saveNote;
    // SQLite's data version as of the contents this program last read or wrote: a save finding
    // another is over another program's change.
    std::int64_t dataVersion = 0;
    SaveRefusal refusal = SaveRefusal::None;
};

OpenOutcome openProjectFile(const std::string& path, OpenIntent intent) {
    OpenOutcome outcome;
    if (path.empty()) {
        outcome.message = messages::noPath();
        return outcome;
    }
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        const int error = errno;
        if (error != ENOENT) {
            outcome.message = messages::cannotOpen(path, messages::reasonOfSystemError(error));
            return outcome;
        }
        if (intent == OpenIntent::OpenExisting) {
            outcome.message = messages::missing(path);
            return outcome;
        }
        if (std::string problem = createProjectFile(path); !problem.empty()) {
            outcome.message = std::move(problem);
            return outcome;
        }
        if (::stat(path.c_str(), &status) != 0) {
            outcome.message = messages::cannotOpen(path, messages::reasonOfSystemError(errno));
            return outcome;
        }
    }
    if (S_ISDIR(status.st_mode)) {
        outcome.message = messages::isFolder(path);
        return outcome;
    }
    // Opening a device could already do something to it; a FIFO could wait for a writer.
    if (!S_ISREG(status.st_mode)) {
        outcome.message = messages::notRegularFile(path);
        return outcome;
    }

    auto impl = std::make_unique<ProjectFile::Impl>();
    impl->path = path;
    Descriptor fd(openDescriptor(path, O_RDWR));
    if (fd.get() < 0) {
        const int error = errno;
        if (error != EACCES && error != EPERM && error != EROFS && error != ETXTBSY) {
            outcome.message = messages::cannotOpen(path, messages::reasonOfSystemError(error));
            return outcome;
        }
        impl->readOnly = true;
        impl->readOnlyMessage = messages::writeProtected(path);
        fd = Descriptor(openDescriptor(path, O_RDONLY));
        if (fd.get() < 0) {
            outcome.message = messages::cannotOpen(path, messages::reasonOfSystemError(errno));
            return outcome;
        }
    } else if (const int refused = tryLockExclusively(fd.get()); refused != 0) {
        impl->readOnly = true;
        impl->readOnlyMessage =
            refused == EWOULDBLOCK ? messages::heldByAnother(path) : messages::noLocks(path);
    }
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        outcome.message = messages::notRegularFile(path);
        return outcome;
    }
    impl->device = status.st_dev;
    impl->inode = status.st_ino;

    char head[100];
    ssize_t got;
    do got = ::pread(fd.get(), head, sizeof head, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        outcome.message = messages::cannotOpen(path, messages::reasonOfSystemError(errno));
        return outcome;
    }
    const HeaderFacts facts =
        inspectHeader(std::string_view(head, static_cast<std::size_t>(got)),
                      static_cast<std::uint64_t>(status.st_size), kSchemaVersion);
    switch (facts.verdict) {
        case HeaderVerdict::Empty:
            outcome.message = messages::empty(path);
            return outcome;
        case HeaderVerdict::NotSqlite:
            outcome.message = messages::notSqlite(path);
            return outcome;
        case HeaderVerdict::NotOurs:
            outcome.message = messages::notOurs(path);
            return outcome;
        case HeaderVerdict::Newer:
            outcome.message = messages::newer(path, facts.version, kSchemaVersion);
            return outcome;
        case HeaderVerdict::BadVersion:
            outcome.message = messages::damaged(path, "в нем не указана версия");
            return outcome;
        case HeaderVerdict::Ours:
            break;
    }
    // A reader keeps no descriptor of its own (see Impl::lock).
    if (impl->readOnly)
        fd.reset();
    else
        impl->lock = std::move(fd);

    sqlite3* raw = nullptr;
    const int flags =
        (impl->readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(literalPath(path).c_str(), &raw, flags, nullptr);
    impl->db.reset(raw);
    if (rc != SQLITE_OK) {
        outcome.message =
            messages::cannotOpen(path, messages::reasonOf(rc, sqlite3_system_errno(raw)));
        return outcome;
    }
    if (rc = impl->guard.install(raw); rc != SQLITE_OK) {
        outcome.message =
            messages::cannotOpen(path, messages::reasonOf(rc, sqlite3_system_errno(raw)));
        return outcome;
    }
    // The rollback journal (SQLite's default, which is kept) with a sync at every step of the
    // commit: a kill or a power cut leaves the old contents or the new ones. The setting is the
    // connection's own and writes nothing to the file.
    if (!impl->readOnly) sqlite::execute(raw, "PRAGMA synchronous = FULL");

    for (int known = 1; known <= kSchemaVersion; ++known) {
        std::optional<Schema> schema = expectedSchema(known);
        if (!schema) {
            outcome.message = messages::cannotOpen(path, messages::reasonOf(SQLITE_NOMEM, 0));
            return outcome;
        }
        impl->schemas.push_back(std::move(*schema));
    }
    int version = 0;
    if (Verdict verdict = checkOpened(path, raw, impl->schemas, version, impl->dataVersion);
        !verdict.ok) {
        outcome.message = std::move(verdict.message);
        return outcome;
    }
    // A file of an earlier version is left as it is: it is read through an UpgradedCopy and
    // brought up to date in the transaction of its first save.
    if (version == kSchemaVersion) {
        if (!impl->rows.prepare(raw, !impl->readOnly)) {
            outcome.message =
                messages::damaged(path, "в нем нет таблиц проекта или они устроены иначе");
            return outcome;
        }
        impl->rowsReady = true;
        outcome.message = impl->readOnlyMessage;
    } else {
        outcome.message = impl->readOnly
                              ? messages::olderReadOnly(path, version, impl->readOnlyMessage)
                              : messages::olderReadAsIs(path, version, kSchemaVersion);
    }
    outcome.file.reset(new ProjectFile(std::move(impl)));
    return outcome;
}

ProjectFile::ProjectFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ProjectFile::~ProjectFile() = default;

const std::string& ProjectFile::path() const { return impl_->path; }
bool ProjectFile::readOnly() const { return impl_->readOnly; }

bool ProjectFile::isAt(const std::string& path) const {
    struct stat status;
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && status.st_dev == impl_->device &&
           status.st_ino == impl_->inode;
}

SaveRefusal ProjectFile::lastSaveRefusal() const { return impl_->refusal; }
const std::string& ProjectFile::lastSaveNote() const { return impl_->saveNote; }

namespace {

// "«ПФ-115» (материал № 2 источника № 0001)": a use as a message names it.
std::string placeOf(const Source& source, std::size_t use) {
    return "«" + source.uses[use].material.brand + "» (материал № " + std::to_string(use + 1) +
           " источника № " + source.number + ")";
}

// Why a read of the file's rows failed, in Russian naming the path; empty when it did not.
std::string readProblem(const std::string& path, sqlite3* db, const RowsOutcome& read, bool ours) {
    if (read.code == SQLITE_OK && !ours) return messages::foreignSchema(path);
    if (read.code != SQLITE_OK)
        return (read.code & 0xff) == SQLITE_CORRUPT
                   ? messages::damaged(path, "файл обрезан или испорчен")
                   : messages::cannotRead(path,
                                          messages::reasonOf(read.code, sqlite3_system_errno(db)));
    if (read.malformed) return messages::damaged(path, "в таблицах проекта недопустимые значения");
    return {};
}

// Why a source's number, parameters or cleaning as read are not what this program lets anyone
// give, in Russian naming the path and the source; nothing when they are.
std::optional<std::string> sourceFieldsFault(const std::string& path, const Source& source) {
    if (const std::string marks = sourceNumberFault(source.number); !marks.empty())
        return messages::badSourceNumber(path, marks);
    const std::vector<SourceFieldFault> faults =
        checkSourceFields({source.parameters, source.cleaning});
    if (faults.empty()) return std::nullopt;
    return messages::badSourceFields(
        path, source.number,
        std::string(factsOf(faults.front().field).label) + ": " + faults.front().text);
}

}  // namespace

template <typename Rows>
bool ProjectFile::read(Rows rows, std::int64_t& data, std::string& message) const {
    sqlite3* db = impl_->db.get();
    impl_->guard.start();
    // One read transaction: the sources and the uses come from the same save, and from the
    // schema checked in it (another program may have put another file in place since the open,
    // or brought this one up to date).
    int rc = sqlite::execute(db, "BEGIN");
    int version = 0;
    bool ours = false;
    if (rc == SQLITE_OK) rc = layoutOf(db, impl_->schemas, version, ours);
    if (rc == SQLITE_OK && ours) rc = dataVersion(db, data);
    std::optional<UpgradedCopy> copy;
    sqlite3* failed = db;  // the connection whose error a failure is
    if (rc == SQLITE_OK && ours && version < kSchemaVersion) {
        copy.emplace();
        rc = copy->make(db);
        failed = copy->db ? copy->db.get() : db;
    } else if (rc == SQLITE_OK && ours && !impl_->rowsReady) {
        impl_->rowsReady = impl_->rows.prepare(db, !impl_->readOnly);
        if (!impl_->rowsReady) rc = SQLITE_CORRUPT;
    }
    RowsOutcome outcome{rc, false};
    // The copy is read after the file's transaction: it holds the file no longer than the copy.
    if (rc == SQLITE_OK && ours && !copy) outcome = rows(impl_->rows, impl_->guard);
    if (!sqlite3_get_autocommit(db)) sqlite::execute(db, "COMMIT");
    if (rc == SQLITE_OK && ours && copy) outcome = rows(copy->rows, copy->guard);
    message = readProblem(impl_->path, failed, outcome, ours);
    if (!message.empty()) return false;
    return true;
}

std::optional<Project> ProjectFile::load(std::string& message) const {
    Project project;
    std::int64_t data = 0;
    if (!read([&project](ProjectRows& rows, ConnectionGuard&) { return rows.load(project); }, data,
              message))
        return std::nullopt;
    for (const Source& source : project.sources)
        if (std::optional<std::string> wrong = sourceFieldsFault(impl_->path, source)) {
            message = std::move(*wrong);
            return std::nullopt;
        }
    for (const Source& source : project.sources)
        for (std::size_t use = 0; use < source.uses.size(); ++use)
            if (const std::optional<std::string> fault = snapshotFault(source.uses[use].material)) {
                message = messages::badMaterial(impl_->path, placeOf(source, use), *fault);
                return std::nullopt;
            }
    impl_->dataVersion = data;
    return project;
}

bool ProjectFile::readEach(const std::function<void(const Plant&)>& plant,
                           const std::function<bool(Source&)>& each, std::string& message) const {
    std::string fault;
    const auto sources = [&](ProjectRows& rows, ConnectionGuard& guard) {
        const auto checked = [&](Source& source) {
            for (std::size_t use = 0; use < source.uses.size(); ++use)
                if (const std::optional<std::string> wrong =
                        snapshotFault(source.uses[use].material)) {
                    fault = messages::badMaterial(impl_->path, placeOf(source, use), *wrong);
                    return false;
                }
            if (std::optional<std::string> wrong = sourceFieldsFault(impl_->path, source)) {
                fault = std::move(*wrong);
                return false;
            }
            const bool more = each(source);
            // The time the caller takes with a source is its own: the limit holds for reading
            // each.
            guard.start();
            return more;
        };
        return rows.readEach(plant, checked);
    };
    std::int64_t data = 0;
    if (!read(sources, data, message)) return false;
    if (!fault.empty()) {
        message = std::move(fault);
        return false;
    }
    return true;
}

template <typename Rows>
bool ProjectFile::write(Rows rows, std::string& message) {
    impl_->refusal = SaveRefusal::Other;
    impl_->saveNote.clear();
    if (impl_->readOnly) {
        message = messages::saveReadOnly(impl_->path, impl_->readOnlyMessage);
        return false;
    }
    // The file under its name must still be the one opened: one put in its place (a restored
    // backup moved there) is another program's, and a file moved away is no longer where the
    // user looks for it.
    struct stat status;
    if (::stat(impl_->path.c_str(), &status) != 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            message = messages::cannotSave(impl_->path, messages::reasonOfSystemError(error));
            return false;
        }
        impl_->refusal = SaveRefusal::Gone;
        message = messages::goneSinceRead(impl_->path);
        return false;
    }
    if (status.st_dev != impl_->device || status.st_ino != impl_->inode) {
        impl_->refusal = SaveRefusal::Replaced;
        message = messages::replacedSinceRead(impl_->path);
        return false;
    }
    sqlite3* db = impl_->db.get();
    impl_->guard.start();
    std::int64_t data = 0;
    bool ours = false;
    int version = 0;
    int rc = sqlite::execute(db, "BEGIN IMMEDIATE");
    // Under the write lock: nothing can change the file between this look and the commit.
    if (rc == SQLITE_OK) rc = dataVersion(db, data);
    const bool changed = rc == SQLITE_OK && data != impl_->dataVersion;
    if (rc == SQLITE_OK && !changed) rc = layoutOf(db, impl_->schemas, version, ours);
    // A file of an earlier version is brought up to date in the transaction of the change: a
    // change that cannot be saved leaves it as it was, of its version.
    const int from = version;
    const bool upgrading = rc == SQLITE_OK && !changed && ours && version < kSchemaVersion;
    if (upgrading) {
        rc = migrateWithin(db, projectMigrations());
        if (rc == SQLITE_OK) rc = layoutOf(db, impl_->schemas, version, ours);
    }
    if (rc == SQLITE_OK && !changed && ours && (upgrading || !impl_->rowsReady)) {
        impl_->rowsReady = impl_->rows.prepare(db, true);
        if (!impl_->rowsReady) rc = SQLITE_CORRUPT;
    }
    if (rc == SQLITE_OK && !changed && ours) rc = rows(impl_->rows);
    const bool noIds = (rc & 0xff) == SQLITE_FULL && impl_->rowsReady && impl_->rows.idsExhausted();
    if (rc == SQLITE_OK && !changed && ours) rc = sqlite::execute(db, "COMMIT");
    if (rc != SQLITE_OK || changed || !ours) {
        const int error = sqlite3_system_errno(db);
        if (!sqlite3_get_autocommit(db)) sqlite::execute(db, "ROLLBACK");
        // Its statements were of the layout rolled back.
        if (upgrading) impl_->rowsReady = false;
        if (changed) {
            impl_->refusal = SaveRefusal::Changed;
            message = messages::changedSinceRead(impl_->path);
        } else if (rc == SQLITE_READONLY_DBMOVED) {
            impl_->refusal = SaveRefusal::Gone;
            message = messages::goneSinceRead(impl_->path);
        } else if (rc == SQLITE_OK) {
            message = messages::foreignSchema(impl_->path);
        } else if (noIds) {
            message = messages::noIdsLeft(impl_->path);
        } else {
            message = messages::cannotSave(impl_->path, messages::reasonOf(rc, error));
        }
        return false;
    }
    impl_->refusal = SaveRefusal::None;
    impl_->saveNote = upgrading ? messages::upgradedAtSave(impl_->path, from, version) : "";
    return true;
}

bool ProjectFile::save(Project& project, std::string& message) {
    SavedIds ids;
    if (!write([&](ProjectRows& rows) { return rows.replace(project, ids); }, message))
        return false;
    applyIds(project, ids);
    return true;
}

bool ProjectFile::saveChange(const Project& before, const ProjectChange& change, ChangeIds& ids,
                             std::string& message) {
    return write([&](ProjectRows& rows) { return rows.write(before, change, ids); }, message);
}

}  // namespace tarvesko::project
