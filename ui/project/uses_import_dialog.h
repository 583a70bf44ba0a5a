// SPDX-License-Identifier: MIT
#pragma once

#include "project/import/use_import.h"
#include "project/project.h"
#include "ui/common/import_preview.h"

namespace tarvesko {

// What an import of uses would do, line by line, before anything is added: the lines taken
// (to which source, new or existing) and those refused, with why. All or nothing: with a line
// refused, only an explicit «Добавить только принятые» adds the others.
// The controls are the preview's (ui/common/import_preview.h): ConfirmButton adds the lines
// taken, "Добавить только принятые" when some are refused; CancelButton adds nothing.
class UsesImportDialog : public ImportPreviewDialog {
    Q_OBJECT
  public:
    UsesImportDialog(const QString& file, const project::UseTable& table,
                     const project::Project& project, QWidget* parent = nullptr);
};

}  // namespace tarvesko
