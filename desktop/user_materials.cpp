// SPDX-License-Identifier: MIT
#include "desktop/user_materials.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "files/file_lock.h"
#include "files/file_replace.h"
#include "files/whole_file.h"
#include "report/windows1251.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvesko {
namespace {

// Reads, changes, imports and exports the user's materials table. Reads go through readWhole,
// which turns the outcome into a reason in Russian; stateOf parses the text and turns faults into
// the problem that blocks writing. changeMaterialsFile rewrites the whole file from its entries,
// so it holds a lock from the fresh read to the replacement and stops if the read found a problem.
// Imports are tested with the same refusalOf as saves, so a brand refused for one is refused for
// the other against the same set.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Far more than any user's list (a thousand entries take about 100 kB): a larger file is not one.
constexpr std::size_t kLargestFile = 16 * 1024 * 1024;
// The faulty lines a message lists; the rest are counted.
constexpr std::size_t kListedFaults = 10;

enum class ReadResult { Read, Missing, Failed };

// The file's bytes; `reason` says in Russian why they could not be read.
ReadResult readWhole(const std::string& path, std::string& bytes, std::string& reason) {
    // `reason` is filled only for the outcomes that end in Failed; Missing leaves it empty, and
    // callers word that case themselves.
    switch (readWholeFile(path, kLargestFile, bytes)) {
        case WholeFileRead::Read:
            return ReadResult::Read;
        case WholeFileRead::Missing:
            return ReadResult::Missing;
        case WholeFileRead::Denied:
            reason = "нет прав на чтение";
            break;
        case WholeFileRead::NotOpened:
            reason = "файл не открывается";
            break;
        case WholeFileRead::NotExamined:
        case WholeFileRead::NotAFile:
            reason = "на его месте не файл";
            break;
        case WholeFileRead::TooLarge:
            reason = "файл больше 16 МБ";
            break;
        case WholeFileRead::ReadFailed:
            reason = "ошибка чтения";
            break;
    }
    return ReadResult::Failed;
}

std::string faultsProblem(const std::string& path, const std::vector<MaterialFileFault>& faults) {
    std::string text = "В файле справочника пользователя " + path +
                       " есть ошибки, записи этих строк не приняты:\n";
    for (std::size_t i = 0; i < faults.size() && i < kListedFaults; ++i)
        text += faultLine(path, faults[i]) + "\n";
    // With 12 faults, ten lines are listed and this one counts the other 2.
    if (faults.size() > kListedFaults)
        text += "и еще ошибок: " + std::to_string(faults.size() - kListedFaults) + "\n";
    return text +
           "Исправьте файл или перенесите его в другое место: пока в нем есть ошибки, программа "
           "в него не пишет.";
}

// Copies the entries, so a change can edit the list while the set it came from stays intact for
// refusalOf.
std::vector<MaterialEntry> entriesOf(const MaterialSet& materials) {
    std::vector<MaterialEntry> entries;
    for (const MaterialEntry* entry : materials.userEntries()) entries.push_back(*entry);
    return entries;
}

// Serves both for text read from disk and for text just written. It leaves `present` false, so
// callers set it.
MaterialsFileState stateOf(const std::string& path, std::string_view text) {
    MaterialsFileState state;
    state.loaded = loadUserMaterials(text);
    if (!state.loaded.faults.empty()) state.problem = faultsProblem(path, state.loaded.faults);
    return state;
}

}  // namespace

MaterialsFileState readMaterialsFile(const std::string& path) {
    if (path.empty()) return {};
    std::string bytes, reason;
    switch (readWhole(path, bytes, reason)) {
        case ReadResult::Missing:
            // No problem is set for a missing file, which is what lets the first save create it.
            return {};
        case ReadResult::Failed: {
            // The entries stay empty here, and the non-empty problem is what keeps
            // changeMaterialsFile from replacing a file whose contents are unknown.
            MaterialsFileState state;
            state.present = true;
            state.unreadable = true;
            state.problem = "Не удалось прочитать файл справочника пользователя " + path + " (" +
                            reason +
                            "). Программа работает со справочником методики и ничего не пишет "
                            "в этот файл, пока его нельзя прочитать.";
            return state;
        }
        case ReadResult::Read:
            break;
    }
    MaterialsFileState state = stateOf(path, tableTextOf(bytes));
    state.present = true;
    return state;
}

bool changeMaterialsFile(const std::string& path, const MaterialsChange& change,
                         MaterialsFileState& state, std::string& message) {
    if (path.empty()) {
        state = MaterialsFileState{};
        message = "Файл справочника пользователя не задан: записывать некуда.";
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    // The error is not looked at here: if the folder cannot be made, the lock file cannot be
    // created in it and the next check reports that. A bare file name has no parent folder to
    // make.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    // The lock is on a file of its own because the table itself is replaced by a rename, and a
    // lock on it would stay with the old file. It is held until the function returns.
    const FileLock lock(path + ".lock");
    if (!lock.held()) {
        state = readMaterialsFile(path);
        message = "Не удалось записать справочник пользователя: папка " + folder.string() +
                  " недоступна для записи.";
        return false;
    }
    // The state the caller passed in may be out of date, so it is replaced by what the file holds
    // now that the lock is held.
    state = readMaterialsFile(path);
    // Only good entries reach the list below, so rewriting a file with faulty lines would delete
    // those lines.
    if (!state.problem.empty()) {
        message = state.problem;
        return false;
    }

    std::vector<MaterialEntry> entries = entriesOf(state.loaded.materials);
    // Removing first lets one change rename a brand: the old name is removed and the new one put.
    // A brand both removed and put moves to the end of the list.
    for (const std::string& brand : change.removed)
        std::erase_if(entries, [&brand](const MaterialEntry& e) { return e.brand == brand; });
    for (const MaterialEntry& entry : change.put) {
        // Leaving halfway loses nothing, as only the local list has been changed so far.
        if (std::optional<std::string> refusal = state.loaded.materials.refusalOf(entry.brand)) {
            message = "Запись не сохранена: " + *refusal + ".";
            return false;
        }
        // The search also covers entries put earlier in this change, so of two with the same brand
        // the later one stands, in the earlier one's place.
        const auto same = std::find_if(entries.begin(), entries.end(),
                                       [&entry](const auto& e) { return e.brand == entry.brand; });
        if (same != entries.end())
            *same = entry;
        else
            entries.push_back(entry);
    }

    const std::string text = userMaterialFileText(entries);
    // On failure `state` still holds what was read under the lock, which matches the unchanged
    // file.
    if (!replaceFileContents(path, text)) {
        message = "Не удалось записать файл справочника пользователя " + path +
                  " (нет прав на запись, диск полон или папка недоступна); файл остался "
                  "прежним.";
        return false;
    }
    // Parsed from the text just written, so the caller gets the new entries without another read
    // of the disk.
    state = stateOf(path, text);
    state.present = true;
    return true;
}

std::optional<std::string> readTableFile(const std::string& path, std::string& message) {
    std::optional<std::string> bytes = readTableFileBytes(path, message);
    if (!bytes) return std::nullopt;
    return tableTextOf(*bytes);
}

std::optional<std::string> readTableFileBytes(const std::string& path, std::string& message) {
    std::string bytes, reason;
    switch (readWhole(path, bytes, reason)) {
        case ReadResult::Missing:
            message = "файл " + path + " не найден";
            break;
        case ReadResult::Failed:
            message = "не удалось прочитать файл " + path + " (" + reason + ")";
            break;
        case ReadResult::Read:
            return bytes;
    }
    return std::nullopt;
}

MaterialsImport readMaterialsImport(std::string_view bytes, const MaterialSet& current) {
    MaterialFileContents contents =
        readMaterialFile(tableTextOf(bytes), MaterialFileKind::UserFile);
    MaterialsImport import;
    import.refused = std::move(contents.faults);
    for (MaterialFileLine& line : contents.entries) {
        // A line can be well formed and still be refused by the current set. Such a refusal is
        // recorded as a fault in the brand column, beside the faults the parser found.
        if (std::optional<std::string> refusal = current.refusalOf(line.entry.brand))
            import.refused.push_back(
                {line.line, std::string(kBrandColumn), std::move(*refusal), line.entry.brand});
        else
            import.taken.push_back(std::move(line));
    }
    std::stable_sort(import.refused.begin(), import.refused.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
    return import;
}

std::string materialsExportBytes(const MaterialSet& materials) {
    return std::string(kByteOrderMark) + userMaterialFileText(entriesOf(materials));
}

}  // namespace tarvesko
