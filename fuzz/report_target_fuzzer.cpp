// SPDX-License-Identifier: MIT
// The report written to a path in any small tree of files, folders, links (relative, absolute,
// dangling, looping), FIFOs with and without a reader, sockets and temporary files left by other
// writers. The judge is the system itself: the same tree is built twice, the report replaces in
// one, and in the other open(O_CREAT) and a plain write do what a report writer without
// replacement would do. Both must succeed or fail together and end in the same tree, with the
// same bytes read from the FIFOs. Besides: a replaced file keeps its mode, the links stay as they
// were, no temporary file of the writer is left, and one of a running writer is never removed.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_replace.h"
#include "fuzz/fuzz_check.h"

namespace {

namespace fs = std::filesystem;
using tarvesko::fuzz::check;
using tarvesko::fuzz::fail;

// Where the entries of a tree may lie. "d" is always a folder; "e" inside it and "l" beside it
// exist only when the input makes them.
constexpr const char* kNames[] = {"r",   "a", "b",   "d/r", "d/a", "d/e/r",
                                  "l/r", "l", "d/e", "x/r", "d"};
constexpr const char* kLinkTexts[] = {"r", "a",    "b",      "d/r",   "../r", "d",   "r/",
                                      ".", "..",   "d/../a", "l/r",   "x/r",  "e/r", "../d/a",
                                      "l", "../l", "d/e",    "d/e/r", "../a"};
constexpr mode_t kUmasks[] = {022, 077, 027, 0, 002, 070, 007, 0777};
constexpr mode_t kModes[] = {0600, 0644, 0640, 0444, 0000, 0755, 0666, 0400, 0604, 0200, 0060};

enum class Kind { File, Folder, RelativeLink, AbsoluteLink, Fifo, Socket, EndedTemp, LiveTemp };
constexpr int kKinds = 8;

struct Entry {
    std::string name;
    Kind kind;
    std::uint8_t argument;
};

// What the bytes ask for. Byte 0: bit 0 a reader on every FIFO, bits 1 to 3 the umask. Byte 1:
// the report path. Byte 2: the number of entries (up to 8), three bytes each: where, what, and
// a mode, link text or name (from the tables above). The rest: the report's bytes.
struct Scenario {
    bool readers = false;
    mode_t umask = 022;
    std::string path;
    std::vector<Entry> entries;
    std::string_view bytes;
};

template <typename T, std::size_t N>
const T& pick(const T (&table)[N], std::uint8_t byte) {
    return table[byte % N];
}

Scenario decode(const std::uint8_t* data, std::size_t size) {
    Scenario s;
    std::size_t at = 0;
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    const std::uint8_t flags = next();
    s.readers = (flags & 1) != 0;
    s.umask = kUmasks[(flags >> 1) & 7];
    s.path = pick(kNames, next());
    const int count = next() % 9;
    for (int i = 0; i < count; ++i) {
        const std::string name = pick(kNames, next());
        const auto kind = static_cast<Kind>(next() % kKinds);
        s.entries.push_back({name, kind, next()});
    }
    if (at < size)
        s.bytes = std::string_view(reinterpret_cast<const char*>(data + at),
                                   std::min<std::size_t>(size - at, 8192));
    return s;
}

// An id no process has: a child that has ended and been waited for.
pid_t endedProcess() {
    static pid_t ended = 0;
    while (ended == 0 || ::kill(ended, 0) == 0 || errno != ESRCH) {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        ended = child;
    }
    return ended;
}

std::string temporaryName(pid_t pid, std::uint8_t argument) {
    std::string name = ".tarvesko-" + std::to_string(pid) + "-";
    for (int i = 0; i < 16; ++i) name += "0123456789abcdef"[(argument + i) % 16];
    return name + ".tmp";
}

bool isTemporaryName(const std::string& name) {
    const std::string file = fs::path(name).filename().string();
    return file.rfind(".tarvesko-", 0) == 0 && file.size() > 4 &&
           file.compare(file.size() - 4, 4, ".tmp") == 0;
}

class Scratch {
  public:
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvesko-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) fail("cannot make a scratch folder", pattern);
        root_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

// Links climb out of the tree (".."), one level a link at most, so with 8 entries at most the
// tree lies deeper than that inside a folder of its own: the two trees never reach each other,
// and nothing is ever made outside the scratch folder.
fs::path nested(const fs::path& container) {
    fs::path path = container;
    for (int level = 0; level < 9; ++level) path /= "n";
    return path / "w";
}

// One tree of the scenario, with the readers of its FIFOs.
struct World {
    fs::path container;
    fs::path root;
    std::vector<int> readers;

    World(const fs::path& where, const Scenario& s) : container(where), root(nested(where)) {
        std::error_code ignored;
        fs::remove_all(container, ignored);
        fs::create_directories(root / "d");
        for (const Entry& e : s.entries) make(e);
        if (s.readers)
            for (const auto& [name, kind] : fifos_) {
                const int fd = ::open((root / name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) readers.push_back(fd);
            }
    }
    ~World() {
        for (int fd : readers) ::close(fd);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Everything the FIFOs' readers can read now.
    std::string received() {
        std::string all;
        char buffer[4096];
        for (int fd : readers)
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, n);
        return all;
    }

    // The container as it lies, the tree's root in link texts written as "@".
    std::map<std::string, std::string> entries() const {
        std::map<std::string, std::string> out;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(container, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            struct stat st;
            if (::lstat(it->path().c_str(), &st) != 0) continue;
            std::string seen = std::to_string(st.st_mode) + " ";
            if (S_ISREG(st.st_mode)) {
                std::string content;
                const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
                char buffer[4096];
                for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                    content.append(buffer, n);
                if (fd >= 0) ::close(fd);
                seen += content;
            } else if (S_ISLNK(st.st_mode)) {
                std::string text = fs::read_symlink(it->path(), error).string();
                if (text.rfind(root.string(), 0) == 0)
                    text = "@" + text.substr(root.string().size());
                seen += text;
            }
            out[it->path().lexically_relative(container).string()] = seen;
        }
        return out;
    }

  private:
    void make(const Entry& e) {
        const fs::path at = root / e.name;
        struct stat st;
        if (::lstat(at.c_str(), &st) == 0) return;  // taken already
        switch (e.kind) {
            case Kind::File: {
                const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (fd < 0) return;
                const std::string content = "old " + e.name;
                (void)!::write(fd, content.data(), content.size());
                ::fchmod(fd, pick(kModes, e.argument));
                ::close(fd);
                break;
            }
            case Kind::Folder:
                ::mkdir(at.c_str(), 0755);
                break;
            case Kind::RelativeLink:
                (void)!::symlink(pick(kLinkTexts, e.argument), at.c_str());
                break;
            case Kind::AbsoluteLink:
                (void)!::symlink((root / pick(kNames, e.argument)).c_str(), at.c_str());
                break;
            case Kind::Fifo:
                if (::mkfifo(at.c_str(), 0644) == 0) fifos_[e.name] = true;
                break;
            case Kind::Socket: {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                if (at.string().size() >= sizeof address.sun_path) return;
                std::strcpy(address.sun_path, at.c_str());
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (fd < 0) return;
                ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
                ::close(fd);
                break;
            }
            case Kind::EndedTemp:
            case Kind::LiveTemp: {
                // In the folder where the entry's name would lie.
                const pid_t pid = e.kind == Kind::EndedTemp ? endedProcess() : ::getppid();
                const fs::path file = at.parent_path() / temporaryName(pid, e.argument);
                const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (fd >= 0) ::close(fd);
                break;
            }
        }
    }

    std::map<std::string, bool> fifos_;
};

// A writer without replacement: opens what the path leads to, creating it if it is not there,
// and writes the bytes over its content. A file's own permissions do not matter to the report
// (the replacement needs only the folder's), so they are set aside while writing.
bool writeInPlace(const std::string& path, std::string_view bytes) {
    struct stat st;
    const bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed && S_ISREG(st.st_mode)) ::chmod(path.c_str(), 0600);
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    bool written = fd >= 0;
    if (written) {
        struct stat opened;
        written = ::fstat(fd, &opened) == 0;
        if (written && S_ISREG(opened.st_mode)) written = ::ftruncate(fd, 0) == 0;
        while (written && !bytes.empty()) {
            const ssize_t n = ::write(fd, bytes.data(), bytes.size());
            written = n > 0;
            if (written) bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        written = ::close(fd) == 0 && written;
    }
    if (existed && S_ISREG(st.st_mode)) ::chmod(path.c_str(), st.st_mode & 07777);
    return written;
}

std::map<std::string, std::string> withoutTemporaries(std::map<std::string, std::string> tree) {
    for (auto it = tree.begin(); it != tree.end();)
        it = isTemporaryName(it->first) ? tree.erase(it) : std::next(it);
    return tree;
}

std::string listing(const std::map<std::string, std::string>& tree) {
    std::string out;
    for (const auto& [name, seen] : tree) out += name + ": " + seen.substr(0, 60) + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made afresh for every input: libFuzzer may end the process without running destructors.
    const Scratch scratch;
    const Scenario s = decode(data, size);
    World replaced(scratch.root() / "replaced", s);
    World plain(scratch.root() / "plain", s);
    const auto before = replaced.entries();

    // Only the writers work under the scenario's umask, so that the trees are made alike.
    const mode_t umaskBefore = ::umask(s.umask);
    const std::string path = (replaced.root / s.path).string();
    const bool written = tarvesko::replaceFileContents(path, s.bytes);
    const bool plainWritten = writeInPlace((plain.root / s.path).string(), s.bytes);
    ::umask(umaskBefore);

    const auto after = replaced.entries();
    const auto plainAfter = plain.entries();
    const auto holds = [&](bool holding, std::string_view what) {
        if (holding) return;
        fail(what, "path " + s.path + "\nbefore:\n" + listing(before) + "after:\n" +
                       listing(after) + "written in place:\n" + listing(plainAfter));
    };
    holds(written == plainWritten, "the report is written exactly where a plain write goes");
    holds(replaced.received() == plain.received(), "a FIFO gets the bytes a plain write gives it");
    holds(withoutTemporaries(after) == withoutTemporaries(plainAfter),
          "the tree ends as a plain write leaves it: links kept, the file's mode kept");

    // Temporary files: the writer's own never stays; a running writer's never goes; after a
    // replacement none of an ended writer is left in the folder of the replaced file.
    std::optional<std::string> replacedFolder;
    for (const auto& [name, seen] : after)
        if (!isTemporaryName(name) && (before.count(name) == 0 || before.at(name) != seen))
            replacedFolder = fs::path(name).parent_path().string();
    const std::string own = ".tarvesko-" + std::to_string(::getpid()) + "-";
    const std::string running = ".tarvesko-" + std::to_string(::getppid()) + "-";
    for (const auto& [name, seen] : before)
        if (fs::path(name).filename().string().rfind(running, 0) == 0)
            check(after.count(name) == 1, "a running writer's temporary file stays", name);
    for (const auto& [name, seen] : after) {
        if (!isTemporaryName(name)) continue;
        check(fs::path(name).filename().string().rfind(own, 0) != 0,
              "no temporary file of the writer is left", name);
        check(before.count(name) == 1, "nothing but the report is made", name);
        const bool ofEnded = fs::path(name).filename().string().rfind(running, 0) != 0;
        check(!(ofEnded && replacedFolder == fs::path(name).parent_path().string()),
              "an ended writer's temporary file goes with the next replacement", name);
    }
    return 0;
}
