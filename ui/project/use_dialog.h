// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <functional>

#include "calc/material_set.h"
#include "project/project.h"
#include "project/use_numbers.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace tarvesko {

class SortedComboBox;

// One material used at a source, typed as in the main window: brand, method, the annual mass,
// the painting and drying times, the working days and the split; and where it is used (the
// workshop and section, for the inventory's sources of emission). The texts are kept exactly as
// typed; what the run makes of them shows in the window's list of uses.
class UseDialog : public QDialog {
    Q_OBJECT
  public:
    // Stores the use; true when it did, false after telling why not, and the dialog stays open.
    using Save = std::function<bool(const project::MaterialUse& use)>;
    // `materials`: the brand list, and where a newly chosen brand's snapshot is taken from
    // (copied: the set may change meanwhile). A use whose brand stays keeps its snapshot.
    UseDialog(const QString& title, const project::MaterialUse& initial, MaterialSet materials,
              Save save, QWidget* parent = nullptr);
    ~UseDialog() override;

  private:
    void createControls();
    void showOrigin();
    void trySave();
    QLineEdit* boxOf(project::UseNumber number) const;

    // BrandCombo — the brand, from the catalogue with the user's materials
    SortedComboBox* BrandCombo = nullptr;
    // MethodCombo — the application method
    QComboBox* MethodCombo = nullptr;
    // MassText — the annual paint mass, kg
    QLineEdit* MassText = nullptr;
    // PaintingHoursText — continuous painting time per day, the hours
    QLineEdit* PaintingHoursText = nullptr;
    // PaintingMinutesText — continuous painting time per day, the minutes
    QLineEdit* PaintingMinutesText = nullptr;
    // DryingHoursText — the drying time the material needs, the hours
    QLineEdit* DryingHoursText = nullptr;
    // DryingMinutesText — the drying time the material needs, the minutes
    QLineEdit* DryingMinutesText = nullptr;
    // DaysText — working days in a year
    QLineEdit* DaysText = nullptr;
    // SplitCheck — painting and drying apart in time
    QCheckBox* SplitCheck = nullptr;
    // WorkshopText — the workshop (цех) where the material is used
    QLineEdit* WorkshopText = nullptr;
    // SectionText — the section (участок) of the workshop
    QLineEdit* SectionText = nullptr;
    // OriginLabel — where the chosen brand's composition comes from
    QLabel* OriginLabel = nullptr;
    // FieldsArea — all the fields above, scrolled when the screen has no room for them
    QScrollArea* FieldsArea = nullptr;
    // ProblemLabel — why the numbers are not taken, or what to look at again before saving
    QLabel* ProblemLabel = nullptr;
    // SaveButton — stores the use
    QPushButton* SaveButton = nullptr;
    // CancelButton — closes the dialog, storing nothing
    QPushButton* CancelButton = nullptr;

    // The numbers the user was last warned about: saved as they are if saved again unchanged.
    CalculationInput warnedFor_;
    project::MaterialUse initial_;
    MaterialSet materials_;
    Save save_;
};

}  // namespace tarvesko
