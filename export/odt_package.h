// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/document_model.h"

namespace tarvesko::exports {

// What the package says about its document besides the body.
struct DocumentInfo {
    std::string title;
    std::string subject;
    std::string created;       // "YYYY-MM-DDTHH:MM:SS", the local time of the calculation
    std::time_t modified = 0;  // the time of the package's entries
    // A4 across rather than upright, for tables of many columns.
    bool landscape = false;
    // The page's number in the foot of each page.
    bool pageNumbers = false;
};

// The OpenDocument text of `document`: the mimetype entry first and stored, then content.xml,
// styles.xml (page, fonts), meta.xml (title, subject, date) and the manifest. Every table
// declares as many columns as its widest row has cells, and shorter rows are filled up, so that
// word processors do not have to guess. Nothing when the XML or the archive could not be made.
std::optional<std::string> odtPackage(const Document& document, const DocumentInfo& info);

// The OpenDocument text of a document too large to hold in memory, written in parts as its
// blocks come. Each part's blocks go to a scratch file of its own as they come, the looks and
// the tables' columns they need gathered on the way; finish() lays the parts out one after the
// other into a scratch content.xml and packs the package from there. The scratch files are in
// a folder of their own (files/private_folder.h), gone with the object. The package is
// odtPackage's of a document of the same blocks in that order, byte for byte.
class OdtStream {
  public:
    // `parts` parts, each empty to begin with; blocks may go to any of them in any order.
    explicit OdtStream(std::size_t parts);
    ~OdtStream();
    OdtStream(const OdtStream&) = delete;
    OdtStream& operator=(const OdtStream&) = delete;

    void add(std::size_t part, const Block& block);
    // A table in `part` whose rows come one at a time by addRow, until the part's next block.
    void startTable(std::size_t part);
    void addRow(std::size_t part, const TableRow& row);

    // The package of the parts in `order`, each once at most; nothing when a scratch file or the
    // package could not be made.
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
