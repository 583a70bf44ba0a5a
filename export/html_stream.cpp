// SPDX-License-Identifier: MIT
#include "export/html_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "files/descriptor.h"
#include "files/private_folder.h"
#include "report/windows1251.h"

namespace tarvesko::exports {
namespace {

// Lays document blocks out as Windows-1251 HTML in a fixed number of parts, which are filled
// separately and joined at the end in the order the caller gives. A part gathers markup in memory
// and deflates it into a file of its own in a private folder once about 64 KB are waiting. Markup
// laid out apart by htmlPieceOf and deflated elsewhere can be spliced into a part without
// inflating it. Finishing closes what each part still has open, ends its deflate stream and
// inflates the files one after another behind a common head. The adding calls return nothing: a
// failure sets a flag shared by all parts, and the finishing call reports it.
constexpr std::string_view kLineEnd = "\r\n";

// Records go to the file in pieces of about this size.
constexpr std::size_t kPendingBytes = 1 << 16;

// The double quote is escaped too, so the same function serves text and attribute values, as long
// as those values stand in double quotes. Going byte by byte suits UTF-8, where these four ASCII
// characters never occur inside a longer sequence.
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
}

// A run as the reports mark characters up: a font element for the face, size and colour other
// than the document's (a face of Symbol stays one, which the report window draws as the Greek
// letters it stands for), inside it bold, italics, underlining and the script.
void appendRun(std::string& out, const Run& run) {
    if (run.lineBreak) {
        out += "<br>";
        return;
    }
    const CharacterLook& look = run.look;
    // A default look supplies the normal size, 3, to compare with. A run of size 5 with no face or
    // colour gets a font element with a size alone; one of size 3 gets none.
    const CharacterLook plain;
    if (!run.link.empty()) {
        out += "<a href=\"";
        appendEscaped(out, run.link);
        out += "\">";
    }
    const bool font = !look.font.empty() || look.size != plain.size || !look.colour.empty();
    if (font) {
        out += "<font";
        if (!look.font.empty()) {
            out += " face=\"";
            appendEscaped(out, look.font);
            out += '"';
        }
        if (look.size != plain.size)
            out.append(" size=\"").append(std::to_string(look.size)) += '"';
        // The colour is written unescaped and relies on the model's form, a # and six hex digits,
        // or empty.
        if (!look.colour.empty()) out.append(" color=\"").append(look.colour) += '"';
        out += '>';
    }
    if (look.bold) out += "<b>";
    if (look.italic) out += "<i>";
    if (look.underline) out += "<u>";
    if (look.script == Script::Sub) out += "<sub>";
    if (look.script == Script::Super) out += "<sup>";
    appendEscaped(out, run.text);
    // Closed in the reverse of the opening order, so the elements nest. Each run closes all it
    // opened and leaves nothing for the next one.
    if (look.script == Script::Super) out += "</sup>";
    if (look.script == Script::Sub) out += "</sub>";
    if (look.underline) out += "</u>";
    if (look.italic) out += "</i>";
    if (look.bold) out += "</b>";
    if (font) out += "</font>";
    if (!run.link.empty()) out += "</a>";
}

void appendParagraph(std::string& out, const Paragraph& p, std::string_view element) {
    out.append("<").append(element);
    if (p.look.pageBreakBefore) out += " class=\"page\"";
    // Both properties share one style attribute: centred on yellow gives "text-align: center;
    // background-color: #FFFF00;".
    if (p.look.alignment == Alignment::Centre || !p.look.background.empty()) {
        out += " style=\"";
        if (p.look.alignment == Alignment::Centre) out += "text-align: center;";
        if (!p.look.background.empty()) {
            if (p.look.alignment == Alignment::Centre) out += ' ';
            out.append("background-color: ").append(p.look.background) += ';';
        }
        out += '"';
    }
    out += '>';
    for (const Run& run : p.runs) appendRun(out, run);
    out.append("</").append(element) += '>';
}

// Whether a cell's paragraphs go into it as its own text: one paragraph of the start's
// alignment, no background and no page break. A plant's tables have hundreds of thousands of
// such cells, and a paragraph element in each would add a third to what the browser holds of them
// (the style gives a paragraph in a cell no margin, so it looks the same).
bool plainCell(const std::vector<Paragraph>& cell) {
    if (cell.size() != 1) return cell.empty();
    const ParagraphLook& look = cell.front().look;
    return look.alignment == Alignment::Start && look.background.empty() && !look.pageBreakBefore;
}

void appendRow(std::string& out, const TableRow& row) {
    out += "<tr>";
    for (const std::vector<Paragraph>& cell : row.cells) {
        out += "<td>";
        if (plainCell(cell)) {
            for (const Paragraph& p : cell)
                for (const Run& run : p.runs) appendRun(out, run);
        } else {
            for (const Paragraph& p : cell) appendParagraph(out, p, "p");
        }
        out += "</td>";
    }
    out += "</tr>";
    out += kLineEnd;
}

// A part's markup: what is still open at its end is closed there.
struct HtmlPart {
    // The markup deflated as it comes (fast: the file is ours, read back once at the end).
    Descriptor file;
    // Writes through the descriptor held by file, so it is declared after it and destroyed first.
    // Null in a piece laid out in memory, and in parts the constructor did not reach after a
    // failure.
    std::unique_ptr<DeflateFile> deflated;
    std::string pending;  // markup not yet deflated, Windows-1251
    int list = 0;         // the list being written, 0 for none
    bool inTable = false;
    bool inHead = false;
    bool inBody = false;

    // Each call is converted by itself, so a UTF-8 character must not be split between two calls.
    void write(std::string_view utf8) { pending += utf8ToWindows1251(utf8); }
    void closeList() {
        if (list == 0) return;
        write("</ul>\r\n");
        list = 0;
    }
    // At most one of inHead and inBody is set, because addRowTo clears the first when it sets the
    // second; a table without rows has neither.
    void closeTable() {
        if (!inTable) return;
        if (inHead) write("</thead>\r\n");
        if (inBody) write("</tbody>\r\n");
        write("</table>\r\n");
        inTable = inHead = inBody = false;
    }
};

std::string partName(std::size_t index) { return "part-" + std::to_string(index); }

constexpr std::string_view kStyle =
    "body { font-family: \"Times New Roman\", serif; font-size: 12pt; }\r\n"
    "p { margin: 0.4em 0; }\r\n"
    "table { border-collapse: collapse; margin: 0.4em 0; }\r\n"
    "td { border: 1px solid #000000; padding: 1pt 3pt; vertical-align: top; }\r\n"
    "td p, li p { margin: 0; }\r\n"
    "thead { display: table-header-group; }\r\n"
    "tr { break-inside: avoid; }\r\n"
    ".page { break-before: page; }\r\n";

}  // namespace

// Once set, failed is never cleared: later blocks are still accepted, but finishInto returns
// false.
struct HtmlStream::State {
    PrivateFolder folder{"tarvesko-document"};
    std::vector<HtmlPart> parts;
    bool failed = false;

    std::string pathOf(std::string_view name) const {
        std::string path = folder.path();
        return path.append("/").append(name);
    }
    void flush(HtmlPart& part) {
        if (part.pending.empty()) return;
        if (!part.deflated || !part.deflated->text(part.pending)) failed = true;
        // Cleared after a failure too, so memory does not grow while the caller goes on adding.
        part.pending.clear();
    }
    // Called after a whole block or row, so pending may pass the limit: 65,000 bytes waiting and
    // 2,000 more are deflated together as 67,000.
    void written(HtmlPart& part) {
        if (part.pending.size() >= kPendingBytes) flush(part);
    }
};

HtmlStream::HtmlStream(std::size_t parts) : state_(std::make_unique<State>()) {
    state_->parts = std::vector<HtmlPart>(parts);
    if (state_->folder.path().empty()) state_->failed = true;
    for (std::size_t i = 0; i < parts && !state_->failed; ++i) {
        // Made here: never a file that was there, never through a link.
        HtmlPart& part = state_->parts[i];
        // Opened for reading as well as writing, because finishInto reads the part back through
        // this same descriptor.
        part.file = Descriptor(::open(state_->pathOf(partName(i)).c_str(),
                                      O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (part.file.get() < 0) {
            state_->failed = true;
            break;
        }
        part.deflated = std::make_unique<DeflateFile>(part.file.get(), DeflateEffort::Fast);
    }
}

// Defined here, where State is a complete type, as the unique_ptr needs in order to delete it.
HtmlStream::~HtmlStream() = default;

namespace {

// The layout of blocks into a part's markup: the same for a part of the stream and for blocks
// laid out apart (htmlPieceOf).
void startTableIn(HtmlPart& to) {
    // A table right after another gets its own element instead of adding rows to the earlier one.
    to.closeList();
    to.closeTable();
    to.write("<table>\r\n");
    to.inTable = true;
}

void addRowTo(HtmlPart& to, const TableRow& row) {
    if (!to.inTable) startTableIn(to);
    // For the rows header, header, plain, header, the first two go into the head, the plain one
    // closes it and opens the body, and the last stays in the body as an ordinary row, since a
    // head cannot reopen there.
    std::string markup;
    // The header rows before the first of the others are the table's head.
    if (row.header && !to.inBody && !to.inHead) {
        markup.append("<thead>").append(kLineEnd);
        to.inHead = true;
    } else if (!row.header && !to.inBody) {
        if (to.inHead) markup.append("</thead>").append(kLineEnd);
        markup.append("<tbody>").append(kLineEnd);
        to.inHead = false;
        to.inBody = true;
    }
    appendRow(markup, row);
    to.write(markup);
}

void addBlockTo(HtmlPart& to, const Block& block) {
    if (const auto* table = std::get_if<Table>(&block)) {
        startTableIn(to);
        for (const TableRow& row : table->rows) addRowTo(to, row);
        return;
    }
    const Paragraph& p = std::get<Paragraph>(block);
    to.closeTable();
    // Paragraphs with list numbers 1, 1, 2, 0 give a list of two items, a second list of one, and
    // then a plain paragraph outside both.
    if (p.list != to.list) to.closeList();
    std::string markup;
    if (p.list > 0 && to.list == 0) {
        markup.append("<ul>").append(kLineEnd);
        to.list = p.list;
    }
    appendParagraph(markup, p, p.list > 0 ? "li" : "p");
    markup += kLineEnd;
    to.write(markup);
}

}  // namespace

std::string htmlPieceOf(const std::vector<Block>& blocks) {
    HtmlPart piece;
    for (const Block& block : blocks) addBlockTo(piece, block);
    // Everything is closed because a part that takes the piece keeps no record of what the piece
    // opened.
    piece.closeList();
    piece.closeTable();
    return std::move(piece.pending);
}

void HtmlStream::add(std::size_t part, const Block& block) {
    // An index out of range is ignored here without marking a failure; finishInto refuses one in
    // its order.
    if (part >= state_->parts.size()) return;
    addBlockTo(state_->parts[part], block);
    state_->written(state_->parts[part]);
}

void HtmlStream::addPiece(std::size_t part, const DeflatedPiece& markup) {
    if (part >= state_->parts.size()) return;
    HtmlPart& to = state_->parts[part];
    // What the part had open ends where the piece begins, as the piece's first block would end it.
    to.closeList();
    to.closeTable();
    // The waiting markup must enter the stream before the piece, or it would come out after it.
    state_->flush(to);
    if (!to.deflated || !to.deflated->piece(markup)) state_->failed = true;
}

void HtmlStream::clear(std::size_t part) {
    if (part >= state_->parts.size() || state_->failed) return;
    HtmlPart& to = state_->parts[part];
    to.pending.clear();
    to.list = 0;
    to.inTable = to.inHead = to.inBody = false;
    to.deflated.reset();
    if (::ftruncate(to.file.get(), 0) != 0 || ::lseek(to.file.get(), 0, SEEK_SET) != 0) {
        state_->failed = true;
        return;
    }
    to.deflated = std::make_unique<DeflateFile>(to.file.get(), DeflateEffort::Fast);
}

void HtmlStream::startTable(std::size_t part, std::size_t, TableWidth) {
    if (part >= state_->parts.size()) return;
    startTableIn(state_->parts[part]);
}

void HtmlStream::addRow(std::size_t part, const TableRow& row) {
    if (part >= state_->parts.size()) return;
    addRowTo(state_->parts[part], row);
    state_->written(state_->parts[part]);
}

bool HtmlStream::finishInto(const std::vector<std::size_t>& order, const DocumentInfo& info,
                            const std::function<bool(std::string_view bytes)>& write) {
    State& state = *state_;
    // Checked before the first write, so a failure known by now hands the caller nothing.
    if (state.failed) return false;
    std::string head =
        "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
        "<meta charset=\"windows-1251\">\r\n<title>";
    appendEscaped(head, info.title);
    head.append("</title>\r\n<style>\r\n@page { size: A4")
        .append(info.landscape ? " landscape" : "")
        .append("; margin: 15mm; }\r\n")
        .append(kStyle)
        .append("</style>\r\n</head>\r\n<body>\r\n");
    // From here on a false result may follow bytes already handed out, so the caller must discard
    // what it received.
    if (!write(utf8ToWindows1251(head))) return false;
    for (std::size_t index : order) {
        if (index >= state.parts.size()) return false;
        HtmlPart& part = state.parts[index];
        // The order matters: closing adds to pending, flush moves that into the stream, and only
        // then can endPiece put the last bytes in the file and settle the size, length and CRC
        // read below.
        part.closeList();
        part.closeTable();
        state.flush(part);
        // The stream can be used without a null check, since failed being false means the
        // constructor made one for every part.
        if (state.failed || !part.deflated->endPiece()) return false;
        const DeflateFile& deflated = *part.deflated;
        if (!inflateFile(part.file.get(), deflated.deflatedSize(), deflated.crc(),
                         deflated.length(), write))
            return false;
    }
    // Pure ASCII, the same bytes in Windows-1251, so no conversion is needed.
    return write("</body>\r\n</html>\r\n");
}

std::optional<std::string> HtmlStream::finish(const std::vector<std::size_t>& order,
                                              const DocumentInfo& info) {
    std::string bytes;
    const auto keep = [&bytes](std::string_view piece) {
        bytes.append(piece);
        return true;
    };
    // keep never refuses a buffer, so false means the stream itself failed or the order held a bad
    // index; the partial bytes are dropped.
    if (!finishInto(order, info, keep)) return std::nullopt;
    return bytes;
}

}  // namespace tarvesko::exports
