// SPDX-License-Identifier: MIT
#include "export/zip_package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "files/descriptor.h"

namespace tarvesko::exports {
namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// The bytes an in-memory source holds once its archive is closed.
std::optional<std::string> contentsOf(zip_source_t* source) {
    zip_stat_t status;
    zip_stat_init(&status);
    if (zip_source_stat(source, &status) != 0 || !(status.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    if (zip_source_open(source) != 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(status.size), '\0');
    const zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    if (read < 0 || static_cast<zip_uint64_t>(read) != status.size) return std::nullopt;
    return bytes;
}

// What libzip reads of a deflated entry. Its stat gives the method, both sizes and the CRC, so that
// zip_close copies the bytes as they are instead of compressing them again (or inflating them to
// count their CRC); the uncompressed size, known before the bytes are written, also decides
// whether the entry's headers take Zip64 sizes.
struct DeflatedFile {
    Descriptor file;
    std::uint64_t size = 0;  // of the file: the compressed bytes
    std::uint64_t read = 0;  // of them so far
    std::uint32_t crc = 0;
    std::uint64_t length = 0;
    mode_t mode = 0;
    zip_error_t error;
};

zip_int64_t readDeflatedFile(void* state, void* data, zip_uint64_t length,
                             zip_source_cmd_t command) {
    auto* source = static_cast<DeflatedFile*>(state);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
        case ZIP_SOURCE_OPEN:
            source->read = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const std::uint64_t wanted =
                std::min<std::uint64_t>(length, source->size - source->read);
            if (wanted == 0) return 0;
            ssize_t got = -1;
            do {
                got = ::pread(source->file.get(), data, wanted, static_cast<off_t>(source->read));
            } while (got < 0 && errno == EINTR);
            // The file shorter than when the entry was added: its sizes in the headers would lie.
            if (got <= 0) {
                zip_error_set(&source->error, ZIP_ER_READ, got < 0 ? errno : 0);
                return -1;
            }
            source->read += static_cast<std::uint64_t>(got);
            return got;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* status = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
            if (!status) return -1;
            status->size = source->length;
            status->comp_size = source->size;
            status->comp_method = ZIP_CM_DEFLATE;
            status->crc = source->crc;
            status->encryption_method = ZIP_EM_NONE;
            status->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                             ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
            auto* attributes =
                ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &source->error);
            if (!attributes) return -1;
            // What libzip's own file source gives an entry, so that both kinds look alike.
            attributes->valid |=
                ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
            attributes->host_system = ZIP_OPSYS_UNIX;
            attributes->external_file_attributes = (static_cast<zip_uint32_t>(source->mode) << 16) |
                                                   ((source->mode & S_IWUSR) ? 0u : 1u);
            return 0;
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&source->error);
            delete source;
            return 0;
        default:
            zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// The source of a deflated entry, its file open and its size and mode taken now; nothing when the
// file cannot be opened or is no regular file.
zip_source_t* deflatedSource(zip_t* archive, const std::string& path, std::uint32_t crc,
                             std::uint64_t length) {
    auto source = std::make_unique<DeflatedFile>();
    source->file = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (source->file.get() < 0 || ::fstat(source->file.get(), &status) != 0 ||
        !S_ISREG(status.st_mode))
        return nullptr;
    source->size = static_cast<std::uint64_t>(status.st_size);
    source->mode = status.st_mode;
    source->crc = crc;
    source->length = length;
    zip_error_init(&source->error);
    zip_source_t* made = zip_source_function(archive, readDeflatedFile, source.get());
    if (!made) {
        zip_error_fini(&source->error);
        return nullptr;
    }
    source.release();  // the source frees it
    return made;
}

}  // namespace

void ZipPackage::add(std::string name, std::string bytes, bool compressed) {
    entries_.push_back({std::move(name), std::move(bytes), {}, compressed, false, 0, 0});
}

void ZipPackage::addFile(std::string name, std::string path, bool compressed) {
    entries_.push_back({std::move(name), {}, std::move(path), compressed, false, 0, 0});
}

void ZipPackage::addDeflated(std::string name, std::string path, std::uint32_t crc,
                             std::uint64_t length) {
    entries_.push_back({std::move(name), {}, std::move(path), true, true, crc, length});
}

bool ZipPackage::addEntries(zip_t* archive) const {
    for (const Entry& entry : entries_) {
        zip_source_t* data =
            entry.deflated ? deflatedSource(archive, entry.path, entry.crc, entry.length)
            : entry.path.empty()
                ? zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0)
                : zip_source_file(archive, entry.path.c_str(), 0, -1);
        if (!data) return false;
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            return false;
        }
        const auto at = static_cast<zip_uint64_t>(index);
        // A deflated entry keeps libzip's default method, which takes the source's own. Asked for
        // deflate by name, libzip still copies the bytes but drops the compressed size the source
        // gives, and then chooses Zip64 headers from the text's size alone.
        if ((!entry.deflated &&
             zip_set_file_compression(archive, at, entry.compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                      0) != 0) ||
            zip_file_set_mtime(archive, at, modified_, 0) != 0)
            return false;
    }
    return true;
}

std::optional<std::string> ZipPackage::finish() const {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> memory(
        zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!memory) return std::nullopt;
    zip_error_init(&error);
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open_from_source(memory.get(), ZIP_TRUNCATE, &error));
    zip_error_fini(&error);
    if (!archive) return std::nullopt;
    // The archive owns the source now; a reference of ours keeps the bytes after it is closed.
    zip_source_keep(memory.get());
    if (!addEntries(archive.get())) return std::nullopt;
    if (zip_close(archive.get()) != 0) return std::nullopt;
    archive.release();  // closed: nothing left to discard
    return contentsOf(memory.get());
}

bool ZipPackage::finishInto(const std::string& path) const {
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error));
    if (!archive || !addEntries(archive.get())) return false;
    if (zip_close(archive.get()) != 0) return false;
    archive.release();
    return true;
}

}  // namespace tarvesko::exports
