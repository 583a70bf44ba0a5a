// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/deflate_stream.h"
#include "export/document_model.h"
#include "export/odt_package.h"

namespace tarvesko::exports {

// The same blocks as OdtStream takes, as a page for a browser: what the report window shows and
// prints to PDF of a document that is written as an OpenDocument text too. Windows-1251 with
// CR LF as the reports are, so that the report window reads it as it reads them (a character the
// code page lacks is a character reference); each block on lines of its own, a paragraph that
// begins a page as `break-before: page`, a table's header rows as its head, which a browser
// repeats on every page the table runs over. The browser has no numbers of pages to print, so
// DocumentInfo::pageNumbers is not shown. Each part's markup goes to a scratch file of its own as
// its blocks come, deflated (files/private_folder.h), gone with the object.
// `blocks` laid out as a part of the page does, on its own and on any thread, what is open
// closed at its end: for HtmlStream::addPiece. Blocks that begin with a paragraph outside a list
// give the bytes they would have given added one by one.
std::string htmlPieceOf(const std::vector<Block>& blocks);

class HtmlStream {
  public:
    explicit HtmlStream(std::size_t parts);
    ~HtmlStream();
    HtmlStream(const HtmlStream&) = delete;
    HtmlStream& operator=(const HtmlStream&) = delete;

    void add(std::size_t part, const Block& block);
    // A table in `part` whose rows come one at a time by addRow, until the part's next block.
    // (Its columns are as many as its rows have cells and share the page as a browser shares
    // it: `columns` and `width` are the OdtStream's.)
    void startTable(std::size_t part, std::size_t columns, TableWidth width = TableWidth::Page);
    void addRow(std::size_t part, const TableRow& row);
    // Blocks laid out apart by htmlPieceOf and deflated (deflatePiece, fast), in `part` after
    // what it has.
    void addPiece(std::size_t part, const DeflatedPiece& markup);
    // What `part` holds so far dropped: it begins again empty, as if nothing had been added.
    // For a part that turns out larger than the page should hold, so that its scratch file
    // grows no further either.
    void clear(std::size_t part);

    // The page of the parts in `order`, each once at most, titled info.title, on A4 across when
    // info.landscape; nothing when a scratch file could not be written or read.
    std::optional<std::string> finish(const std::vector<std::size_t>& order,
                                      const DocumentInfo& info);
    // The same page, never whole in memory: handed to `write` a piece at a time as it is read
    // from the scratch files; false when they could not be read or `write` said it could not
    // take a piece.
    bool finishInto(const std::vector<std::size_t>& order, const DocumentInfo& info,
                    const std::function<bool(std::string_view bytes)>& write);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tarvesko::exports
