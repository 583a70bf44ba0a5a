// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "project/project.h"
#include "project/source_fields.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace tarvesko {

// A source's own fields: number, name, workshop, whether its materials are used at the same
// time, notes, its parameters and its gas cleaning. The number must be there and must not be
// another source's: it names the source's report and its rows in the summary. The parameters
// and the cleaning are held to the rules of project/source_fields.h.
class SourceDialog : public QDialog {
    Q_OBJECT
  public:
    // Stores the typed fields; true when it did, false after telling why not, and the dialog
    // stays open as it is.
    using Save = std::function<bool(const project::Source& fields)>;
    SourceDialog(const QString& title, const project::Source& initial,
                 std::vector<std::string> otherNumbers, Save save, QWidget* parent = nullptr);
    ~SourceDialog() override;

  private:
    QGroupBox* createParametersBox();
    QGroupBox* createCleaningBox();
    void trySave();
    QWidget* boxOf(project::SourceField field) const;

    // NumberText — the emission source's number, as it goes into the reports
    QLineEdit* NumberText = nullptr;
    // NameText — what the source is: "Окрасочная камера"
    QLineEdit* NameText = nullptr;
    // WorkshopText — the workshop or section it stands in
    QLineEdit* WorkshopText = nullptr;
    // SimultaneousCheck — the materials are used at the same time: their g/s add up
    QCheckBox* SimultaneousCheck = nullptr;
    // NotesText — anything the engineer wants to keep with the source
    QPlainTextEdit* NotesText = nullptr;
    // KindCombo — организованный, неорганизованный, or not stated
    QComboBox* KindCombo = nullptr;
    // HeightText — the height of the source, m
    QLineEdit* HeightText = nullptr;
    // DiameterText — the diameter of a round mouth, m
    QLineEdit* DiameterText = nullptr;
    // LengthText — the length of a rectangular mouth, m
    QLineEdit* LengthText = nullptr;
    // WidthText — the width of a rectangular mouth, m
    QLineEdit* WidthText = nullptr;
    // X1Text — X of the point, or of one end of a line or area source, m
    QLineEdit* X1Text = nullptr;
    // Y1Text — Y of the point, or of one end of a line or area source, m
    QLineEdit* Y1Text = nullptr;
    // X2Text — X of the other end of a line or area source, m
    QLineEdit* X2Text = nullptr;
    // Y2Text — Y of the other end of a line or area source, m
    QLineEdit* Y2Text = nullptr;
    // VelocityText — the velocity of the gas-air mixture, m/s
    QLineEdit* VelocityText = nullptr;
    // VolumeText — the volume of the gas-air mixture, m³/s
    QLineEdit* VolumeText = nullptr;
    // TemperatureText — the temperature of the gas-air mixture, °C
    QLineEdit* TemperatureText = nullptr;
    // CleaningBox — ticked when the source has a gas-cleaning unit; holds its fields
    QGroupBox* CleaningBox = nullptr;
    // CleaningUnitText — the unit's name
    QLineEdit* CleaningUnitText = nullptr;
    // AerosolEfficiencyText — the unit's η for the paint aerosol, %
    QLineEdit* AerosolEfficiencyText = nullptr;
    // SolventsEfficiencyText — the unit's η for the solvents, %
    QLineEdit* SolventsEfficiencyText = nullptr;
    // CoverageText — K, the share of the source's working time the unit works, %
    QLineEdit* CoverageText = nullptr;
    // FieldsArea — all the fields above, scrolled when the screen has no room for them
    QScrollArea* FieldsArea = nullptr;
    // ProblemLabel — why the fields cannot be stored; room kept for it
    QLabel* ProblemLabel = nullptr;
    // SaveButton — stores the fields
    QPushButton* SaveButton = nullptr;
    // CancelButton — closes the dialog, storing nothing
    QPushButton* CancelButton = nullptr;

    project::Source initial_;
    std::vector<std::string> otherNumbers_;
    Save save_;
};

}  // namespace tarvesko
