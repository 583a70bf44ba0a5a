// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "calc/material_file.h"
#include "calc/material_set.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvesko {

// One material of the user's, typed in from the product's passport: brand, kind, f_p, the 13
// substances and the source. Nothing leaves the dialog until the whole entry is valid: a faulty
// field is marked and the dialog says what is wrong with it.
class MaterialEditor : public QDialog {
    Q_OBJECT
  public:
    enum class Purpose {
        Add,     // a new entry; its brand may be a catalogue brand without data
        Fill,    // a catalogue brand without data: brand and kind are the catalogue's
        Change,  // an entry of the user's, as it is
    };
    // Stores a valid entry in place of the entry `replaced` (empty for a new one); true when it
    // did, false after it has told the user why not. The dialog then stays open as it is.
    using Save = std::function<bool(const std::string& replaced, const MaterialEntry& entry)>;

    // `materials`: what the brand is checked against (copied: the set may change meanwhile);
    // `entry`: the initial values (for Fill the brand and kind, for Change the whole entry).
    MaterialEditor(Purpose purpose, const MaterialEntry& entry, MaterialSet materials, Save save,
                   QWidget* parent = nullptr);
    ~MaterialEditor() override;

  private:
    void createControls(const MaterialEntry& entry);
    MaterialFields typedFields() const;
    // The faults of the typed entry, the rules of the file and the brand's place among the
    // materials; the entry read when there are none.
    std::vector<FieldFault> faultsOf(MaterialEntry& entry) const;
    void showFaults(const std::vector<FieldFault>& faults);
    void showSum();
    void trySave();
    void kindChosen();
    // Marks the fields again after a failed save, so that a mended field loses its mark.
    void recheck();

    // BrandText — the brand; read-only when a catalogue brand is filled in
    QLineEdit* BrandText = nullptr;
    // KindCombo — the kind, one of the five Russian words
    QComboBox* KindCombo = nullptr;
    // ShareText — f_p, the volatile share, percent by mass
    QLineEdit* ShareText = nullptr;
    // ContentText — δx of each volatile substance, in kVolatileSubstances order; object names
    // "ContentText_" and the substance's column (ContentText_xylene)
    std::array<QLineEdit*, kVolatileCount> ContentText{};
    // SumLabel — the running sum of the contents, with a warning below 100 or at 0
    QLabel* SumLabel = nullptr;
    // SourceText — where the values come from: passport, safety data sheet, ТУ
    QLineEdit* SourceText = nullptr;
    // ProblemLabel — what is wrong with the entry, one line a fault; hidden while nothing is
    QLabel* ProblemLabel = nullptr;
    // SaveButton — stores the entry when it is valid
    QPushButton* SaveButton = nullptr;
    // CancelButton — closes the dialog, storing nothing
    QPushButton* CancelButton = nullptr;

    Purpose purpose_;
    std::string originalBrand_;
    MaterialSet materials_;
    Save save_;
    // Once a save was refused, the marks follow every edit.
    bool checking_ = false;
};

// The Russian name of a column of the user's file, as the dialogs name a field ("Доля летучей
// части f_p", "0616 Ксилол"); empty for the entry or the line as a whole, whose faults say what
// they are about.
QString fieldName(const std::string& column);
// A fault as the dialogs tell it: "Марка: марка не указана".
QString faultText(const std::string& column, const std::string& text);

}  // namespace tarvesko
