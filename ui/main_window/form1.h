// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "calc/calculation_run.h"
#include "calc/material_set.h"
#include "ui/common/report_windows.h"
#include "ui/main_window/plant_window_handle.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvesko {

class Anchor;
class MaterialsWindow;
class SortedComboBox;

// The main input window: everything one calculation needs, and the button that runs it. The
// controls sit at fixed places and keep them whatever size the window is given.
class Form1 : public QWidget {
    Q_OBJECT
  public:
    // `setup` says where runs write their report and which decimal separator they use;
    // `reportWindows` shows the report of each good run.
    Form1(RunSetup setup, std::unique_ptr<ReportWindows> reportWindows, QWidget* parent = nullptr);
    // The same, with the user's own materials file (platform::userMaterialsPath()), read afresh
    // before each run; empty, the catalogue alone.
    Form1(RunSetup setup, std::unique_ptr<ReportWindows> reportWindows, std::string materialsPath,
          QWidget* parent = nullptr);
    ~Form1() override;

    // What makes the window "Предприятие" when it is first wanted; the program's own module
    // unless set otherwise (the tests link the window in).
    void setPlantWindowFactory(PlantWindowFactory factory) {
        plantWindowFactory_ = std::move(factory);
    }
    // The program started with a project file: the window "Предприятие" is made on it, in place
    // of the project open last, and shown. Before the window is first made; once it is, the
    // window is shown as it is.
    void openProjectFile(const QString& path);

  private:
    void createFrames();
    void createLabels();
    void createInputs();
    // Gives each input the caption the window shows for it as the name screen readers announce.
    void nameInputsByCaptions();
    void createAnchor();
    void loadStep();
    CalculationInput inputFromControls() const;
    void runFromButton();
    // Reads the user's materials file afresh; the brand list follows what it holds, and a fault
    // not told yet is told.
    void reloadMaterials();
    void fillBrandList();
    void openMaterials();
    // The window "Предприятие", made when first wanted: nothing of the projects is loaded before.
    // Null, after telling the user why, when it cannot be made.
    PlantWindowHandle* plantWindow();
    void openPlantWindow();
    // "Добавить в источник…": the inputs as typed, with the snapshot of their brand.
    void addToSource();
    // "Взять из источника…" of the plant window: its use's inputs into the controls.
    void fillFromUse(const CalculationInput& input);

    class RunWindowAdapter;

    // The controls, named as in the window's design, which is also each one's object name (the
    // elements of the array Label10 are "Label10_0" and "Label10_1"); the window owns them.
    // Text1 — annual paint mass, kg
    QLineEdit* Text1 = nullptr;
    // Text2 — continuous painting time per day, the hours
    QLineEdit* Text2 = nullptr;
    // Text3 — continuous painting time per day, the minutes
    QLineEdit* Text3 = nullptr;
    // Text4 — working days in a year
    QLineEdit* Text4 = nullptr;
    // Text5 — daily paint mass, kg; read-only, written by the run
    QLineEdit* Text5 = nullptr;
    // Text6 — continuous painting time per day in seconds; read-only, written by the run
    QLineEdit* Text6 = nullptr;
    // Text7 — emission source number, free text ("__________" at start)
    QLineEdit* Text7 = nullptr;
    // Text8 — drying time the material needs, the hours
    QLineEdit* Text8 = nullptr;
    // Text9 — drying time the material needs, the minutes
    QLineEdit* Text9 = nullptr;
    // Combo1 — paint brand, from the catalogue's brands, kept in alphabetical order
    SortedComboBox* Combo1 = nullptr;
    // Combo2 — application method, the method table's names in the table's order
    QComboBox* Combo2 = nullptr;
    // Check1 — split flag: painting and drying apart in time; only its box shows (see Label8)
    QCheckBox* Check1 = nullptr;
    // Command1 — the button that runs the calculation and writes the report
    QPushButton* Command1 = nullptr;
    // Command2 — opens the window "Справочник материалов" with the user's own materials
    QPushButton* Command2 = nullptr;
    // ProjectButton — opens the window "Предприятие", the plant's sources in a project file
    QPushButton* ProjectButton = nullptr;
    // AddToSourceButton — saves the inputs as a material use of a source of the open project
    QPushButton* AddToSourceButton = nullptr;
    // Anchor1 — hyperlink that opens a mail to the author's contact address
    Anchor* Anchor1 = nullptr;
    // Label1 — caption of Text1, the annual paint mass
    QLabel* Label1 = nullptr;
    // Label2 — caption of Text2 and Text3, the painting time
    QLabel* Label2 = nullptr;
    // Label3 — caption of Text4, the working days
    QLabel* Label3 = nullptr;
    // Label4 — caption of Text5, the daily paint mass
    QLabel* Label4 = nullptr;
    // Label5 — caption of Text6, the painting time in seconds
    QLabel* Label5 = nullptr;
    // Label6 — caption of Text7, the source number
    QLabel* Label6 = nullptr;
    // Label7 — caption of Text8 and Text9, the drying time
    QLabel* Label7 = nullptr;
    // Label8 — the visible text of Check1's option; clicking it leaves the box as it is
    QLabel* Label8 = nullptr;
    // Label9 — caption of Combo1, the brand list
    QLabel* Label9 = nullptr;
    // Label10 — [0] caption of Combo2, the method list; [1] the version line at the foot
    std::array<QLabel*, 2> Label10{};
    // Label11 — first line of the contact note, "Пожелания и предложения направляйте"
    QLabel* Label11 = nullptr;
    // Label12 — second line of the contact note, "по адресу -", with Anchor1 drawn over its end
    QLabel* Label12 = nullptr;

    RunSetup setup_;
    std::string materialsPath_;
    // The catalogue with the user's materials as last read: what the runs look brands up in.
    MaterialSet materials_;
    // What was last told about a faulty materials file, so that it is told once.
    std::string toldProblem_;
    // Made when first opened; a child window of this one.
    MaterialsWindow* materialsWindow_ = nullptr;
    PlantWindowFactory plantWindowFactory_ = plantWindowModule();
    // The project the window "Предприятие" is first made on; empty: the project open last.
    QString startProject_;
    // Made when first opened; a window of its own, owned by this one.
    std::unique_ptr<PlantWindowHandle> plantWindow_;
    std::unique_ptr<ReportWindows> reportWindows_;
    std::unique_ptr<RunWindowAdapter> runWindow_;
};

}  // namespace tarvesko
