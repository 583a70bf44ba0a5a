// SPDX-License-Identifier: MIT
#include "export/odt_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <limits>
#include <set>
#include <string_view>

#include "export/deflate_stream.h"
#include "export/odt_body.h"
#include "export/odt_entries.h"
#include "export/odt_styles.h"
#include "export/odt_table_shape.h"
#include "export/xml_writer.h"
#include "export/zip_package.h"
#include "files/descriptor.h"
#include "files/private_folder.h"
#include "files/whole_file.h"

namespace tarvesko::exports {

using namespace odt;

namespace {

// A streamed document is deflated as fast as it is laid out: its content.xml is some 300 kB a
// source.
constexpr DeflateEffort kEffort = DeflateEffort::Quick;

// A part of a streamed document: its markup laid out as its blocks come and deflated into a
// scratch file of its own, which content.xml takes as it is.
struct StreamPart {
    Descriptor file;
    std::unique_ptr<DeflateFile> deflated;
    std::unique_ptr<XmlWriter> xml;
    std::unique_ptr<BodyWriter> body;
    TableShape* table = nullptr;  // of the table whose rows come

    StreamPart() = default;
    StreamPart(const StreamPart&) = delete;
    StreamPart& operator=(const StreamPart&) = delete;
    ~StreamPart() {
        // What the writer still holds goes into the file before it closes.
        body.reset();
        xml.reset();
        deflated.reset();
    }
};

std::string partName(std::size_t index) { return numbered("part-", index); }

// content.xml's root element as the writer of a whole document opens it, and its end.
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kContentEnd = "</office:text></office:body></office:document-content>\n";

std::string contentStart() {
    std::string start = "<office:document-content";
    for (const Namespace& n : {kOffice, kStyle, kText, kTable, kFo, kSvg, kXlink})
        start.append(" ").append(n.attribute).append("=\"").append(n.uri).append("\"");
    start.append(" office:version=\"").append(kVersion).append("\">");
    return start;
}

// A scratch file of the stream, made here: never a file that was there, never through a link.
Descriptor createIn(const PrivateFolder& folder, std::string_view name, mode_t mode = 0600) {
    std::string path = folder.path();
    path.append("/").append(name);
    return Descriptor(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
}

}  // namespace

std::optional<OdtPiece> odtPieceOf(const std::vector<Block>& blocks, std::size_t number,
                                   bool landscape) {
    Styles styles;
    std::set<SharedTableStyle> tableStyles;
    std::vector<TableShape> tables;
    for (const Block& block : blocks)
        if (const auto* table = std::get_if<Table>(&block)) tables.push_back(shapeOf(*table));
    // A thread lays out one piece after another: its buffer, as large as a source's markup,
    // is kept for the next instead of grown again from nothing.
    thread_local std::string markup;
    markup.clear();
    {
        XmlWriter xml(markup);
        std::size_t count = 0;
        BodyWriter body(xml, styles, number, count, &tableStyles,
                        landscape ? kLandscapeTextWidthCm : kTextWidthCm);
        std::size_t next = 0;
        for (const Block& block : blocks) {
            if (const auto* p = std::get_if<Paragraph>(&block))
                body.paragraph(*p);
            else
                body.table(std::get<Table>(block), tables[next++]);
        }
        body.finish();
        if (!xml.finish()) return std::nullopt;
    }
    std::optional<DeflatedPiece> body = deflatePiece(markup, kEffort);
    if (!body) return std::nullopt;
    OdtPiece piece;
    piece.keptRows = std::any_of(tables.begin(), tables.end(), [](const TableShape& table) {
        return table.width() == TableWidth::Content;
    });
    piece.body = std::move(*body);
    piece.tableStyles.assign(tableStyles.begin(), tableStyles.end());
    styles.into(piece);
    return piece;
}

struct OdtStream::State {
    PrivateFolder folder{"tarvesko-document"};
    // Every look the document has met so far, and the shapes of its parts' tables in the order
    // they began (the pieces' tables have their styles with them).
    Styles styles;
    std::deque<TableShape> tables;
    std::deque<std::size_t> tableParts;  // the part each of those is in
    std::size_t tableCount = 0;
    std::set<SharedTableStyle> pieceTableStyles;  // the styles of the pieces' tables' widths
    std::deque<StreamPart> parts;
    bool keptRows = false;  // a piece has a table whose rows are never split
    bool failed = false;

    ~State() { parts.clear(); }
};

OdtStream::OdtStream(std::size_t parts) : state_(std::make_unique<State>()) {
    State& state = *state_;
    if (state.folder.path().empty()) state.failed = true;
    state.parts.resize(parts);
    for (std::size_t i = 0; i < parts && !state.failed; ++i) {
        StreamPart& part = state.parts[i];
        part.file = createIn(state.folder, partName(i));
        if (part.file.get() < 0) {
            state.failed = true;
            break;
        }
        part.deflated = std::make_unique<DeflateFile>(part.file.get(), kEffort);
        DeflateFile* deflated = part.deflated.get();
        part.xml = std::make_unique<XmlWriter>(
            [deflated](std::string_view bytes) { return deflated->text(bytes); });
        part.body = std::make_unique<BodyWriter>(*part.xml, state.styles, 0, state.tableCount);
    }
}

OdtStream::~OdtStream() = default;

void OdtStream::add(std::size_t part, const Block& block) {
    State& state = *state_;
    if (part >= state.parts.size() || !state.parts[part].body) return;
    StreamPart& to = state.parts[part];
    to.table = nullptr;
    if (const auto* table = std::get_if<Table>(&block)) {
        state.tables.push_back(shapeOf(*table));
        state.tableParts.push_back(part);
        to.body->table(*table, state.tables.back());
        return;
    }
    to.body->paragraph(std::get<Paragraph>(block));
}

void OdtStream::startTable(std::size_t part, std::size_t columns, TableWidth width) {
    State& state = *state_;
    if (part >= state.parts.size() || !state.parts[part].body) return;
    StreamPart& to = state.parts[part];
    state.tables.emplace_back(width);
    state.tableParts.push_back(part);
    to.table = &state.tables.back();
    to.body->startTable(columns, width);
}

void OdtStream::addRow(std::size_t part, const TableRow& row) {
    State& state = *state_;
    if (part >= state.parts.size() || !state.parts[part].body) return;
    StreamPart& to = state.parts[part];
    if (!to.table) startTable(part, row.cells.size());
    to.table->add(row);
    to.body->row(row);
}

void OdtStream::addPiece(std::size_t part, const OdtPiece& piece) {
    State& state = *state_;
    if (part >= state.parts.size() || !state.parts[part].body) return;
    StreamPart& to = state.parts[part];
    // What the part has open ends where the piece begins; the writer hands on all it holds, so
    // that the piece's bytes follow.
    to.table = nullptr;
    to.body->finish();
    if (!to.xml->flush() || !to.deflated->piece(piece.body)) state.failed = true;
    state.pieceTableStyles.insert(piece.tableStyles.begin(), piece.tableStyles.end());
    state.styles.note(piece);
    state.keptRows = state.keptRows || piece.keptRows;
}

std::optional<std::string> OdtStream::finish(const std::vector<std::size_t>& order,
                                             const DocumentInfo& info) {
    std::string bytes;
    const auto read = [&bytes](const std::string& package) {
        return readWholeFile(package, std::numeric_limits<std::size_t>::max(), bytes) ==
               WholeFileRead::Read;
    };
    if (!finishInto(order, info, read)) return std::nullopt;
    return bytes;
}

bool OdtStream::finishInto(const std::vector<std::size_t>& order, const DocumentInfo& info,
                           const std::function<bool(const std::string& package)>& take) {
    State& state = *state_;
    if (state.failed) return false;
    // Each part's markup ends on a byte boundary, as a piece does.
    for (std::size_t index : order) {
        if (index >= state.parts.size()) return false;
        StreamPart& part = state.parts[index];
        part.body->finish();
        if (!part.xml->finish() || !part.deflated->endPiece()) return false;
    }

    const std::string contentName = "content.xml";
    // The entry takes the file's mode, which is then the one an entry of bytes has, so that the
    // package does not show where content.xml came from; the folder keeps it private.
    Descriptor content = createIn(state.folder, contentName, 0600);
    if (content.get() < 0 || ::fchmod(content.get(), 0666) != 0) return false;
    // content.xml's head is laid out now that every look and table is known; the parts and the
    // pieces' styles follow as they were deflated.
    DeflateFile out(content.get(), kEffort);
    const auto fragment = [&out](const std::function<void(XmlWriter&)>& write) {
        XmlWriter xml([&out](std::string_view bytes) { return out.text(bytes); });
        write(xml);
        return xml.finish().has_value();
    };
    const auto copied = [&out](int file, const DeflateFile& deflated) {
        return out.pieceFrom(file, 0, deflated.deflatedSize(), deflated.crc(), deflated.length());
    };
    std::vector<const TableShape*> tables;
    // The tables of parts left out have no styles.
    for (std::size_t t = 0; t < state.tables.size(); ++t)
        tables.push_back(std::find(order.begin(), order.end(), state.tableParts[t]) != order.end()
                             ? &state.tables[t]
                             : nullptr);
    bool good = out.text(kDeclaration) && out.text(contentStart()) &&
                fragment([&](XmlWriter& xml) { writeFontFaces(xml, state.styles.fonts()); }) &&
                out.text("<office:automatic-styles>") && fragment([&](XmlWriter& xml) {
                    state.styles.write(xml);
                    writeTableStyles(xml, tables, textWidthOf(info), 0);
                }) &&
                fragment([&](XmlWriter& xml) {
                    for (const SharedTableStyle& style : state.pieceTableStyles)
                        writeSharedTableStyle(xml, style);
                    writeCellStyle(xml);
                    if (state.keptRows || anyByContent(tables)) writeKeptRowStyle(xml);
                    writeListStyle(xml);
                }) &&
                out.text("</office:automatic-styles><office:body><office:text>");
    for (std::size_t index : order)
        good = good && copied(state.parts[index].file.get(), *state.parts[index].deflated);
    good = good && out.text(kContentEnd) && out.finish();
    if (!good || !content.close()) return false;

    ZipPackage package(info.modified);
    const std::string contentPath =
        std::string(state.folder.path()).append("/").append(contentName);
    const std::string packagePath = std::string(state.folder.path()).append("/package");
    const auto addContent = [&](ZipPackage& to) {
        to.addDeflated("content.xml", contentPath, out.crc(), out.length());
    };
    if (!addEntries(package, info, addContent) || !package.finishInto(packagePath)) return false;
    const bool taken = take(packagePath);
    std::remove(packagePath.c_str());
    return taken;
}

}  // namespace tarvesko::exports
