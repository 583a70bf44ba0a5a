// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <string>

#include "desktop/user_materials.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tarvesko {

// The window "Справочник материалов": every brand the program knows, where its composition
// comes from, and the user's own entries with which the brands without data are filled in and
// brands of the user's added. The file is read afresh whenever the window is opened and before
// every save; a file with faults is shown with them and never written.
class MaterialsWindow : public QWidget {
    Q_OBJECT
  public:
    // `path`: the user's materials file (platform::userMaterialsPath()); the list shows its
    // numbers with `decimalSeparator`, as the rest of the windows do.
    explicit MaterialsWindow(std::string path, QWidget* parent = nullptr,
                             char decimalSeparator = '.');
    ~MaterialsWindow() override;

    // Reads the file afresh and shows what it holds.
    void reload();

  signals:
    // The file was saved: the brand list must show what it holds now.
    void materialsSaved();

  private:
    void createControls();
    void fillTable();
    void applyFilter();
    void selectionChanged();
    QString selectedBrand() const;
    void addEntry();
    void editSelected();
    void deleteSelected();
    void importTable();
    void importFile(const QString& file);
    void exportTable();
    void openFolder();
    void openEditor(int purpose, const MaterialEntry& entry);
    // Makes the change on the file; false after telling why not.
    bool save(const MaterialsChange& change);
    // A modal message; for a file with faults it offers to open the file's folder.
    void tell(const QString& text, bool offerFolder);

    // FileLabel — where the user's file lies
    QLabel* FileLabel = nullptr;
    // ProblemLabel — what is wrong with the file; hidden while nothing is
    QLabel* ProblemLabel = nullptr;
    // FilterText — shows only the brands holding the typed text anywhere in them
    QLineEdit* FilterText = nullptr;
    // BrandTable — every brand: brand, kind, f_p, where its composition comes from
    QTableWidget* BrandTable = nullptr;
    // AddButton — a new entry of the user's
    QPushButton* AddButton = nullptr;
    // EditButton — fills in the chosen brand without data, or changes the chosen entry
    QPushButton* EditButton = nullptr;
    // DeleteButton — deletes the chosen entry of the user's, after asking
    QPushButton* DeleteButton = nullptr;
    // ImportButton — adds the entries of a CSV table, after showing what it would add
    QPushButton* ImportButton = nullptr;
    // ExportButton — writes the user's entries to a CSV table
    QPushButton* ExportButton = nullptr;
    // OpenFolderButton — opens the folder of the user's file
    QPushButton* OpenFolderButton = nullptr;
    // CloseButton — closes the window
    QPushButton* CloseButton = nullptr;

    std::string path_;
    char decimalSeparator_ = '.';
    MaterialsFileState state_;
};

}  // namespace tarvesko
