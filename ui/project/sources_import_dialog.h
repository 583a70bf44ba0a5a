// SPDX-License-Identifier: MIT
#pragma once

#include "project/import/source_import.h"
#include "project/project.h"
#include "ui/common/import_preview.h"

namespace tarvesko {

// What an import of sources' parameters would do, line by line, before anything is changed:
// the lines taken (whose source gets them, or the new source they make) and those refused, with
// why. All or nothing, as the import of uses: with a line refused, only an explicit «Принять
// только верные» takes the others.
// The controls are the preview's (ui/common/import_preview.h): ConfirmButton takes the lines
// taken, "Принять только верные" when some are refused; CancelButton changes nothing.
class SourcesImportDialog : public ImportPreviewDialog {
    Q_OBJECT
  public:
    SourcesImportDialog(const QString& file, const project::SourceTable& table,
                        const project::Project& project, QWidget* parent = nullptr);
};

}  // namespace tarvesko
