// SPDX-License-Identifier: MIT
#include "project/project_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "project/project_file_header.h"
#include "project/project_file_messages.h"
#include "project/project_rows.h"
#include "project/project_schema.h"
#include "project/sqlite_handle.h"

namespace tarvesko::project {

namespace {

// A reader waits this long for a writer's commit, a writer for the readers to finish.
constexpr int kBusyTimeoutMs = 5000;

// SQLite's library is built with URI file names on: "file:x" or ":memory:" would not name the
// file of that name. A relative path with "./" before it always does.
std::string literalPath(const std::string& path) {
    return path.front() == '/' ? path : "./" + path;
}

class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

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
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(literalPath(path).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const sqlite::Database db(raw);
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

// Reads the version in a transaction of its own, which is also where SQLite rolls back a save
// that a killed program left unfinished, then checks the whole file: every page, and that the
// index agrees with its table (a few milliseconds for a plant of 10 000 uses).
Verdict checkOpened(const std::string& path, sqlite3* db, int& version) {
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
    if (rc == SQLITE_OK) {
        const sqlite::Statement statement = sqlite::prepare(db, "PRAGMA integrity_check(1)");
        rc = statement ? sqlite3_step(statement.get()) : sqlite3_errcode(db);
        if (rc == SQLITE_ROW) {
            sqlite::columnText(statement.get(), 0, checkResult);
            rc = SQLITE_OK;
        }
    }
    const Verdict failure = rc == SQLITE_OK ? Verdict{} : failureOf(path, db, rc);
    if (!sqlite3_get_autocommit(db)) sqlite::execute(db, "COMMIT");
    if (rc != SQLITE_OK) return failure;
    // The header was judged before; a rolled back save never changes these, yet what the journal
    // gave back is what counts.
    if (applicationId != kApplicationId) return {false, messages::notOurs(path)};
    if (userVersion > kSchemaVersion)
        return {false, messages::newer(path, static_cast<int>(userVersion), kSchemaVersion)};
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
    sqlite::Database db;
    ProjectRows rows;  // statements of `db`, finalized before it closes
    bool readOnly = false;
    std::string readOnlyMessage;
    // The file opened, which a rename or a second link leaves the same.
    dev_t device = 0;
    ino_t inode = 0;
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
    } else if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        impl->readOnly = true;
        impl->readOnlyMessage =
            errno == EWOULDBLOCK ? messages::heldByAnother(path) : messages::noLocks(path);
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
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // The file's own schema is not trusted to call functions with effects outside the file.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // The rollback journal (SQLite's default, which is kept) with a sync at every step of the
    // commit: a kill or a power cut leaves the old contents or the new ones. The setting is the
    // connection's own and writes nothing to the file.
    if (!impl->readOnly) sqlite::execute(raw, "PRAGMA synchronous = FULL");

    int version = 0;
    if (Verdict verdict = checkOpened(path, raw, version); !verdict.ok) {
        outcome.message = std::move(verdict.message);
        return outcome;
    }
    if (version < kSchemaVersion) {
        if (impl->readOnly) {
            outcome.message = messages::olderReadOnly(path, impl->readOnlyMessage);
            return outcome;
        }
        rc = migrateSchema(raw, projectMigrations());
        if (rc != SQLITE_OK) {
            outcome.message =
                messages::cannotUpdate(path, messages::reasonOf(rc, sqlite3_system_errno(raw)));
            return outcome;
        }
    }
    if (!impl->rows.prepare(raw, !impl->readOnly)) {
        outcome.message =
            messages::damaged(path, "в нем нет таблиц проекта или они устроены иначе");
        return outcome;
    }
    outcome.message = impl->readOnlyMessage;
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

std::optional<Project> ProjectFile::load(std::string& message) const {
    sqlite3* db = impl_->db.get();
    // One read transaction: the sources and the uses come from the same save.
    int rc = sqlite::execute(db, "BEGIN");
    Project project;
    RowsOutcome read = rc == SQLITE_OK ? impl_->rows.load(project) : RowsOutcome{rc, false};
    if (!sqlite3_get_autocommit(db)) sqlite::execute(db, "COMMIT");
    if (read.code != SQLITE_OK) {
        message = (read.code & 0xff) == SQLITE_CORRUPT
                      ? messages::damaged(impl_->path, "файл обрезан или испорчен")
                      : messages::cannotRead(
                            impl_->path, messages::reasonOf(read.code, sqlite3_system_errno(db)));
        return std::nullopt;
    }
    if (read.malformed) {
        message = messages::damaged(impl_->path, "в таблицах проекта недопустимые значения");
        return std::nullopt;
    }
    return project;
}

bool ProjectFile::save(Project& project, std::string& message) {
    if (impl_->readOnly) {
        message = messages::saveReadOnly(impl_->path, impl_->readOnlyMessage);
        return false;
    }
    sqlite3* db = impl_->db.get();
    SavedIds ids;
    int rc = sqlite::execute(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = impl_->rows.replace(project, ids);
    if (rc == SQLITE_OK) rc = sqlite::execute(db, "COMMIT");
    if (rc != SQLITE_OK) {
        const int error = sqlite3_system_errno(db);
        if (!sqlite3_get_autocommit(db)) sqlite::execute(db, "ROLLBACK");
        message = messages::cannotSave(impl_->path, messages::reasonOf(rc, error));
        return false;
    }
    applyIds(project, ids);
    return true;
}

}  // namespace tarvesko::project
