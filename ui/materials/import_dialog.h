// SPDX-License-Identifier: MIT
#pragma once

#include "desktop/user_materials.h"
#include "ui/common/import_preview.h"

namespace tarvesko {

// What an import would do, line by line, before anything is added: the lines it takes (added,
// filling a catalogue brand, or replacing an entry of the user's) and those it refuses, with why.
// Accepted, the caller adds the lines taken.
// The controls are the preview's (ui/common/import_preview.h).
class ImportDialog : public ImportPreviewDialog {
    Q_OBJECT
  public:
    ImportDialog(const QString& file, const MaterialsImport& import, const MaterialSet& current,
                 QWidget* parent = nullptr);
};

}  // namespace tarvesko
