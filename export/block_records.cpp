// SPDX-License-Identifier: MIT
#include "export/block_records.h"

#include <cstdint>

namespace tarvesko::exports {
namespace {

// More than any paragraph or row of a report holds: what claims more is no record of ours.
constexpr std::size_t kMostItems = std::size_t(1) << 24;

// Copies the value's memory as it stands, which is why the records are in the machine's own byte
// order.
void appendBytes(std::string& out, const void* from, std::size_t count) {
    out.append(static_cast<const char*>(from), count);
}
void appendFlag(std::string& out, bool value) { out.push_back(value ? '\1' : '\0'); }
// Written as exactly 32 bits whatever the size of int, to match what RecordReader::number reads.
void appendNumber(std::string& out, int value) {
    const std::int32_t n = value;
    appendBytes(out, &n, sizeof n);
}
void appendCount(std::string& out, std::size_t value) {
    const auto n = static_cast<std::uint32_t>(value);
    appendBytes(out, &n, sizeof n);
}
// The length goes first, so the text may hold any bytes, zeros included: "abc" takes 4 + 3 bytes,
// an empty text just the 4 of its count.
void appendText(std::string& out, const std::string& text) {
    appendCount(out, text.size());
    out.append(text);
}

// The order and width of these fields are the format, with nothing in the file to name them.
// RecordReader::paragraphOf reads them back in the same order, so the two must change together.
// The enums take one byte each, and their values must fit in it.
void appendParagraph(std::string& out, const Paragraph& p) {
    out.push_back(static_cast<char>(p.look.alignment));
    out.push_back(static_cast<char>(p.look.role));
    appendText(out, p.look.background);
    appendFlag(out, p.look.pageBreakBefore);
    appendNumber(out, p.list);
    appendCount(out, p.runs.size());
    for (const Run& run : p.runs) {
        appendFlag(out, run.look.bold);
        appendFlag(out, run.look.italic);
        appendFlag(out, run.look.underline);
        appendNumber(out, run.look.size);
        appendText(out, run.look.font);
        appendText(out, run.look.colour);
        out.push_back(static_cast<char>(run.look.script));
        appendText(out, run.text);
        appendFlag(out, run.lineBreak);
        appendText(out, run.link);
    }
}

}  // namespace

void appendParagraphRecord(std::string& out, const Paragraph& paragraph) {
    out.push_back(static_cast<char>(RecordKind::Paragraph));
    appendParagraph(out, paragraph);
}

void appendTableStartRecord(std::string& out) {
    out.push_back(static_cast<char>(RecordKind::TableStart));
}

// Counts precede what they count at both levels. A row of one cell with two paragraphs is 'R', the
// header flag, 1, 2 and then the two paragraphs, which carry no 'P' of their own because the
// counts already tell what follows.
void appendRowRecord(std::string& out, const TableRow& row) {
    out.push_back(static_cast<char>(RecordKind::Row));
    appendFlag(out, row.header);
    appendCount(out, row.cells.size());
    for (const std::vector<Paragraph>& cell : row.cells) {
        appendCount(out, cell.size());
        for (const Paragraph& p : cell) appendParagraph(out, p);
    }
}

// Each read of a record's fields ends up here, so a file that stops in the middle of a record sets
// `failed_`. A count of zero succeeds without touching the file, as an empty text needs.
bool RecordReader::bytes(void* to, std::size_t count) {
    if (count == 0 || std::fread(to, 1, count, file_) == count) return true;
    failed_ = true;
    return false;
}

bool RecordReader::flag(bool& value) {
    char c = 0;
    if (!bytes(&c, 1)) return false;
    value = c != 0;
    return true;
}

bool RecordReader::number(int& value) {
    std::int32_t n = 0;
    if (!bytes(&n, sizeof n)) return false;
    value = n;
    return true;
}

bool RecordReader::count(std::size_t& value) {
    std::uint32_t n = 0;
    if (!bytes(&n, sizeof n)) return false;
    value = n;
    // Checked before a caller resizes anything by it: a damaged count such as 0xFFFFFFFF would
    // otherwise ask for about four billion items.
    if (value <= kMostItems) return true;
    failed_ = true;
    return false;
}

bool RecordReader::text(std::string& value) {
    std::size_t size = 0;
    if (!count(size)) return false;
    value.resize(size);
    return bytes(value.data(), size);
}

bool RecordReader::paragraphOf(Paragraph& p) {
    char alignment = 0, role = 0;
    std::size_t runs = 0;
    // The || chain runs left to right and stops at the first failure, so the fields are read in
    // the order appendParagraph wrote them.
    if (!bytes(&alignment, 1) || !bytes(&role, 1) || !text(p.look.background) ||
        !flag(p.look.pageBreakBefore) || !number(p.list) || !count(runs))
        return false;
    p.look.alignment = static_cast<Alignment>(alignment);
    p.look.role = static_cast<ParagraphRole>(role);
    p.runs.resize(runs);
    for (Run& run : p.runs) {
        char script = 0;
        if (!flag(run.look.bold) || !flag(run.look.italic) || !flag(run.look.underline) ||
            !number(run.look.size) || !text(run.look.font) || !text(run.look.colour) ||
            !bytes(&script, 1) || !text(run.text) || !flag(run.lineBreak) || !text(run.link))
            return false;
        run.look.script = static_cast<Script>(script);
    }
    return true;
}

bool RecordReader::next(RecordKind& kind, Paragraph& paragraph, TableRow& row) {
    const int c = std::fgetc(file_);
    // The end of the file is a normal end only here, between records: `failed_` stays false unless
    // the stream reports an error.
    if (c == EOF) {
        if (std::ferror(file_)) failed_ = true;
        return false;
    }
    kind = static_cast<RecordKind>(c);
    switch (kind) {
        case RecordKind::Paragraph:
            // Emptied first, so that nothing of an earlier record is left in an object the caller
            // uses again.
            paragraph = {};
            return paragraphOf(paragraph);
        case RecordKind::TableStart:
            // The kind byte is the whole record; `paragraph` and `row` keep what they held.
            return true;
        case RecordKind::Row: {
            std::size_t cells = 0;
            row = {};
            if (!flag(row.header) || !count(cells)) return false;
            row.cells.resize(cells);
            for (std::vector<Paragraph>& cell : row.cells) {
                std::size_t paragraphs = 0;
                if (!count(paragraphs)) return false;
                cell.resize(paragraphs);
                for (Paragraph& p : cell)
                    if (!paragraphOf(p)) return false;
            }
            return true;
        }
    }
    // Reached when the byte matches none of the kinds; the flag lets the caller tell this from the
    // end of the file, as next() returns false for both.
    failed_ = true;
    return false;
}

}  // namespace tarvesko::exports
