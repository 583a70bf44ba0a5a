// SPDX-License-Identifier: MIT
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "export/document_model.h"

namespace tarvesko::exports {

// The width the tables share on A4 with margins of 2 cm, across (`landscape`) or upright, in
// points.
double tableAreaInPoints(bool landscape);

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

}  // namespace tarvesko::exports
