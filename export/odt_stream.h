// SPDX-License-Identifier: MIT
#pragma once

// An OpenDocument text written in parts as its blocks come, for a document too large to hold in
// memory (export/odt_package.h makes one of a whole document).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/deflate_stream.h"
#include "export/document_model.h"
#include "export/odt_package.h"
#include "export/odt_table_shape.h"

namespace tarvesko::exports {

// Blocks laid out apart from the document they go in, on any thread, for OdtStream::addPiece:
// their markup, deflated, the styles of their tables' widths, and the looks and fonts they use.
struct OdtPiece {
    DeflatedPiece body;
    std::vector<odt::SharedTableStyle> tableStyles;
    std::vector<ParagraphLook> paragraphLooks;
    std::vector<CharacterLook> characterLooks;
    std::vector<std::string> fonts;
    bool keptRows = false;  // it has a table laid out by its content, whose rows are kept whole
};

// `blocks` as a part of a document on A4 across (`landscape`) or upright, their tables named by
// `number`, which no other piece of the document has (from 1). Blocks that begin with a
// paragraph outside a list lay out as they would added one by one. Nothing when the deflate failed.
std::optional<OdtPiece> odtPieceOf(const std::vector<Block>& blocks, std::size_t number,
                                   bool landscape);

// The OpenDocument text of a document too large to hold in memory, written in parts as its
// blocks come. Each part's blocks are laid out as they come and deflated into a scratch file of
// its own, the looks and the tables' columns they need gathered on the way; finish() lays out
// the head of content.xml (its styles) and joins the parts after it in the order asked, as
// deflated, so that nothing of a part is read back or deflated twice. The scratch files are in
// a folder of their own (files/private_folder.h), gone with the object. Its content.xml holds
// what odtPackage's of a document of the same blocks in that order does, the tables numbered
// in the order they began.
class OdtStream {
  public:
    // `parts` parts, each empty to begin with; blocks may go to any of them in any order.
    explicit OdtStream(std::size_t parts);
    ~OdtStream();
    OdtStream(const OdtStream&) = delete;
    OdtStream& operator=(const OdtStream&) = delete;

    void add(std::size_t part, const Block& block);
    // A table of `columns` columns in `part` whose rows come one at a time by addRow, until the
    // part's next block; a row of fewer cells is filled up, one of more loses the rest. Its
    // columns' widths are known once all its rows have come (TableWidth::Content) and written
    // in the head of content.xml at finish().
    void startTable(std::size_t part, std::size_t columns, TableWidth width = TableWidth::Page);
    void addRow(std::size_t part, const TableRow& row);
    // A piece laid out by odtPieceOf, in `part` after what it has; what the part had open ends.
    void addPiece(std::size_t part, const OdtPiece& piece);

    // The package of the parts in `order`, each once at most (a part left out is not in the
    // document, nor are its tables' styles); nothing when a scratch file or the package could
    // not be made.
    std::optional<std::string> finish(const std::vector<std::size_t>& order,
                                      const DocumentInfo& info);
    // The same package, never in memory: made in the scratch folder, whose path `take` is given
    // to copy it where it goes a piece at a time; false when it could not be made or `take` says
    // it could not be taken.
    bool finishInto(const std::vector<std::size_t>& order, const DocumentInfo& info,
                    const std::function<bool(const std::string& package)>& take);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tarvesko::exports
