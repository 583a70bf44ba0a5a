// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "calc/calculation_run.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvesko {

class Anchor;
class ReportWindowHost;
class SortedComboBox;

// The main input window: everything one calculation needs, and the button that runs it. The
// controls sit at fixed places and keep them whatever size the window is given.
class Form1 : public QWidget {
    Q_OBJECT
  public:
    // `setup` says where runs write their report and which decimal separator they use.
    explicit Form1(RunSetup setup, QWidget* parent = nullptr);
    ~Form1() override;

    // The report window host; it outlives every report window it opens.
    ReportWindowHost& reportWindows() { return *reportWindows_; }

    // The controls, named as in the window's design; the window owns them.
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text7 = nullptr;
    QLineEdit* Text8 = nullptr;
    QLineEdit* Text9 = nullptr;
    SortedComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1 = nullptr;
    Anchor* Anchor1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    std::array<QLabel*, 2> Label10{};
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;

  private:
    void createFrames();
    void createLabels();
    void createInputs();
    void createAnchor();
    void loadStep();
    CalculationInput inputFromControls() const;
    void runFromButton();

    class RunWindowAdapter;

    RunSetup setup_;
    std::unique_ptr<ReportWindowHost> reportWindows_;
    std::unique_ptr<RunWindowAdapter> runWindow_;
};

}  // namespace tarvesko
