// SPDX-License-Identifier: MIT
#include "export/workbook_check.h"

#include <zip.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/xml_scan.h"

namespace tarvesko::exports {
namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// Where a sheet's rows and cells have got to; a cell's reference ("AB12") is its column's letters
// and its row's number. With a tally to meet, it counts the sheet's rows, cells and the
// characters of its cells' texts, or the lengths of the shared strings.
struct SheetOrder final : XmlScanHandler {
    bool sheet = false;  // rows and cells are checked
    bool broken = false;
    std::uint64_t row = 0;     // the current row's number, 0 before the first
    std::uint64_t column = 0;  // of the last cell in the row, 1 for A, 0 before the first

    bool counting = false;                       // a tally is to be met
    bool sharedStrings = false;                  // the part read is the table of shared strings
    std::vector<std::uint64_t>* lengths{};       // of the shared strings, in their order
    const std::vector<std::uint64_t>* shared{};  // the same, for a sheet's cells that name one
    SheetTally counted;
    bool inCell = false;      // within a <c>
    bool sharedCell = false;  // a <c t="s">, whose <v> is the shared string's index
    bool inText = false;      // within a <t> of a cell or a shared string
    bool inValue = false;     // within the <v> of a shared cell
    std::string value;

    bool stop() {
        broken = true;
        return false;
    }

    bool start(std::string_view element, std::span<const XmlAttribute> attributes) override;
    bool end(std::string_view element) override;
    bool text(std::string_view piece) override;
};

// The value of the attribute `name`, without a prefix; empty for none.
std::string_view attributeOf(std::span<const XmlAttribute> attributes, std::string_view name) {
    for (const XmlAttribute& attribute : attributes)
        if (attribute.name == name) return attribute.value;
    return {};
}

// The digits as a number, 0 when there are none, anything else or too many.
std::uint64_t numberOf(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return 0;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + std::uint64_t(c - '0');
    }
    return value;
}

bool SheetOrder::start(std::string_view element, std::span<const XmlAttribute> attributes) {
    if (sharedStrings) {
        if (element == "si")
            lengths->push_back(0);
        else if (element == "t")
            inText = !lengths->empty();
        return true;
    }
    if (!sheet) return true;
    if (element == "row") {
        const std::uint64_t number = numberOf(attributeOf(attributes, "r"));
        if (number <= row) return stop();
        row = number;
        column = 0;
        ++counted.rows;
    } else if (element == "c") {
        const std::string_view reference = attributeOf(attributes, "r");
        std::size_t letters = 0;
        std::uint64_t number = 0;
        while (letters < reference.size() && letters < 3 && reference[letters] >= 'A' &&
               reference[letters] <= 'Z')
            number = number * 26 + std::uint64_t(reference[letters++] - 'A' + 1);
        if (number <= column || numberOf(reference.substr(letters)) != row) return stop();
        column = number;
        ++counted.cells;
        inCell = true;
        sharedCell = attributeOf(attributes, "t") == "s";
    } else if (inCell && element == "t") {
        inText = true;
    } else if (counting && inCell && sharedCell && element == "v") {
        inValue = true;
        value.clear();
    }
    return true;
}

bool SheetOrder::end(std::string_view element) {
    if (element == "t") {
        inText = false;
    } else if (element == "c") {
        inCell = sharedCell = inValue = false;
    } else if (element == "v" && inValue) {
        inValue = false;
        // The index of a string in the table of shared strings, which holds it.
        const std::uint64_t index = numberOf(value);
        if (value != "0" && index == 0) return stop();
        if (!shared || index >= shared->size()) return stop();
        counted.textBytes += (*shared)[index];
    }
    return true;
}

bool SheetOrder::text(std::string_view piece) {
    if (inText) {
        if (sharedStrings)
            lengths->back() += piece.size();
        else
            counted.textBytes += piece.size();
    }
    // Digits enough for any index; more make it no index.
    if (inValue && value.size() < 16) value.append(piece);
    return true;
}

// Reads the entry through a scan of its XML; false when it cannot be read whole (libzip checks
// its CRC at its end) or is not well-formed, or a sheet's rows or cells are out of order. `order`
// says what kind of part it is and gets its counts.
bool isWholeEntry(zip_t* archive, zip_uint64_t index, SheetOrder& order) {
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) return false;
    XmlScan scan(order);
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0) return false;
        if (got == 0) break;
        if (!scan.feed({buffer.data(), std::size_t(got)})) return false;
    }
    return scan.finish() && !order.broken;
}

constexpr std::string_view kSheetFolder = "xl/worksheets/";
constexpr std::string_view kSharedStrings = "xl/sharedStrings.xml";

// The place of a sheet's part ("xl/worksheets/sheet3.xml" is the third) among the sheets, or
// none for another part.
std::optional<std::size_t> sheetPlace(std::string_view name) {
    constexpr std::string_view prefix = "xl/worksheets/sheet", suffix = ".xml";
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.substr(name.size() - suffix.size()) != suffix)
        return std::nullopt;
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::uint64_t number = numberOf(digits);
    if (number == 0 || digits[0] == '0') return std::nullopt;
    return std::size_t(number - 1);
}

bool checkWorkbook(const std::string& path, const std::vector<SheetTally>* tallies) {
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) return false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count <= 0) return false;
    // The shared strings first, whatever their place in the archive: the sheets' cells name them.
    std::vector<std::uint64_t> lengths;
    const zip_int64_t table = zip_name_locate(archive.get(), kSharedStrings.data(), 0);
    if (tallies && table >= 0) {
        SheetOrder order;
        order.sharedStrings = true;
        order.lengths = &lengths;
        if (!isWholeEntry(archive.get(), zip_uint64_t(table), order)) return false;
    }
    std::vector<bool> met(tallies ? tallies->size() : 0);
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        const char* name = zip_get_name(archive.get(), i, 0);
        if (!name) return false;
        if (tallies && table >= 0 && i == zip_uint64_t(table)) continue;
        SheetOrder order;
        order.sheet = std::string_view(name).rfind(kSheetFolder, 0) == 0;
        order.counting = tallies != nullptr;
        order.shared = table >= 0 ? &lengths : nullptr;
        if (!isWholeEntry(archive.get(), i, order)) return false;
        if (!tallies || !order.sheet) continue;
        const std::optional<std::size_t> place = sheetPlace(name);
        if (!place || *place >= tallies->size() || met[*place] ||
            order.counted != (*tallies)[*place])
            return false;
        met[*place] = true;
    }
    for (const bool sheet : met)
        if (!sheet) return false;
    return true;
}

}  // namespace

bool isWholeWorkbook(const std::string& path) { return checkWorkbook(path, nullptr); }

bool isWholeWorkbook(const std::string& path, const std::vector<SheetTally>& sheets) {
    return checkWorkbook(path, &sheets);
}

}  // namespace tarvesko::exports
