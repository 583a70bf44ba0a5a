// SPDX-License-Identifier: MIT
#include "export/zip_package.h"

#include <zip.h>

#include <memory>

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

}  // namespace

void ZipPackage::add(std::string name, std::string bytes, bool compressed) {
    entries_.push_back({std::move(name), std::move(bytes), {}, compressed});
}

void ZipPackage::addFile(std::string name, std::string path, bool compressed) {
    entries_.push_back({std::move(name), {}, std::move(path), compressed});
}

bool ZipPackage::addEntries(zip_t* archive) const {
    for (const Entry& entry : entries_) {
        zip_source_t* data =
            entry.path.empty()
                ? zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0)
                : zip_source_file(archive, entry.path.c_str(), 0, -1);
        if (!data) return false;
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            return false;
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, at, entry.compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                     0) != 0 ||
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
