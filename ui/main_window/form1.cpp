// SPDX-License-Identifier: MIT
#include "ui/main_window/form1.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "calc/messages.h"
#include "calc/method_table.h"
#include "desktop/settings.h"
#include "desktop/user_materials.h"
#include "ui/common/centre_on_screen.h"
#include "ui/common/help_window.h"
#include "ui/common/message_box.h"
#include "ui/common/qt_text.h"
#include "ui/common/twips.h"
#include "ui/common/window_texts.h"
#include "ui/hyperlink/anchor.h"
#include "ui/hyperlink/property_bag.h"
#include "ui/main_window/select_all_line_edit.h"
#include "ui/main_window/sorted_combo_box.h"
#include "ui/materials/materials_window.h"

namespace tarvesko {

// The window as the run sees it.
class Form1::RunWindowAdapter final : public RunWindow {
  public:
    explicit RunWindowAdapter(Form1& form) : form_(form) {}
    void showMessage(const std::string& text) override { showRunMessage(&form_, qtText(text)); }
    void setText5(const std::string& text) override { form_.Text5->setText(qtText(text)); }
    void setText6(const std::string& text) override { form_.Text6->setText(qtText(text)); }
    void showReportFile(const std::string& path, const RunOutcome& run) override {
        form_.reportWindows_->showReportFile({path, run}, &form_);
    }

  private:
    Form1& form_;
};

namespace {

template <typename Control>
Control* place(const char* name, QRect rect, Control* control) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(rect);
    return control;
}

QLabel* label(QWidget* form, const char* name, QRect rect, std::string_view text,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
    auto* control = place(name, rect, new QLabel(qtText(text), form));
    control->setAlignment(alignment);
    control->setTextFormat(Qt::PlainText);
    return control;
}

// `font` in the largest size, in quarter points (at most its own, at least 5), in which `text`
// fits in `room` pixels. Each size tried loads the font anew, before the window's first paint:
// the width, about proportional to the size, gives the size to try first.
QFont fontToFit(QFont font, const QString& text, int room) {
    constexpr qreal kSmallestPoints = 5;
    constexpr qreal kStep = 0.25;
    const qreal designed = font.pointSizeF();
    const int width = QFontMetrics(font).horizontalAdvance(text);
    if (width <= room) return font;
    const auto fits = [&](qreal points) {
        font.setPointSizeF(points);
        return QFontMetrics(font).horizontalAdvance(text) <= room;
    };
    const qreal guess = designed * std::max(room, 0) / width;
    qreal points =
        std::max(kSmallestPoints, designed - std::ceil((designed - guess) / kStep) * kStep);
    while (points > kSmallestPoints && !fits(points)) points -= kStep;
    while (points + kStep < designed && fits(points + kStep)) points += kStep;
    font.setPointSizeF(points);
    return font;
}

// The version line is a setting of any length in a fixed one-line box: rather than cut it off at
// both ends, the box writes it in the largest size, in quarter points, that fits.
void shrinkFontToFit(QLabel* label) {
    label->setFont(fontToFit(label->font(), label->text(), label->contentsRect().width() - 2));
}

// The width a one-line text box gives its text: inside its frame and text margins, less the two
// pixels a line edit keeps clear on either side of the text.
int textRoom(const QLineEdit* box) {
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.rect = box->rect();
    frame.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box);
    const QMargins margins = box->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

QLineEdit* input(QWidget* form, const char* name, QRect rect, const std::string& text,
                 Qt::Alignment alignment) {
    auto* control = place(name, rect, new SelectAllLineEdit(qtText(text), form));
    control->setAlignment(alignment);
    return control;
}

QLineEdit* result(QWidget* form, const char* name, QRect rect) {
    auto* control = place(name, rect, new QLineEdit(qtText(messages::kNotCalculated), form));
    control->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    control->setReadOnly(true);
    control->setEnabled(false);
    // Nobody can scroll a disabled box, so what it shows must fit: "Ошибка в исх. данных" and
    // the longest numbers are written smaller than the window's font where they need it, in
    // whichever font the desktop puts in for the window's.
    QObject::connect(control, &QLineEdit::textChanged, control,
                     [control, form](const QString& text) {
                         control->setFont(fontToFit(form->font(), text, textRoom(control)));
                     });
    return control;
}

}  // namespace

Form1::Form1(RunSetup setup, std::unique_ptr<ReportWindows> reportWindows, QWidget* parent)
    : Form1(std::move(setup), std::move(reportWindows), std::string(), parent) {}

Form1::Form1(RunSetup setup, std::unique_ptr<ReportWindows> reportWindows,
             std::string materialsPath, QWidget* parent)
    : QWidget(parent),
      setup_(std::move(setup)),
      materialsPath_(std::move(materialsPath)),
      reportWindows_(std::move(reportWindows)),
      runWindow_(std::make_unique<RunWindowAdapter>(*this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(qtText(texts::kForm1Caption));
    resize(twipSize(8235, 5805));
    // The layout was drawn for an 8-point sans-serif; larger desktop fonts would not fit it.
    QFont designFont(QStringLiteral("Liberation Sans"));
    designFont.setStyleHint(QFont::SansSerif);
    designFont.setPointSizeF(8.25);
    setFont(designFont);
    // Outlines first, so that every control is drawn over them.
    createFrames();
    createLabels();
    createInputs();
    nameInputsByCaptions();
    createAnchor();
    loadStep();
    addHelpShortcut(*this);
    Text7->setFocus();
}

Form1::~Form1() {
    // The window "Предприятие" shows its reports through the report windows: it goes first.
    plantWindow_.reset();
}

void Form1::createFrames() {
    struct Frame {
        const char* name;
        QRect rect;
    };
    const Frame frames[] = {
        {"Shape11", twipRect(360, 240, 3495, 495)}, {"Shape5", twipRect(3960, 240, 4095, 495)},
        {"Shape9", twipRect(360, 840, 3495, 855)},  {"Shape10", twipRect(3960, 840, 4095, 855)},
        {"Shape1", twipRect(360, 1920, 5295, 495)}, {"Shape2", twipRect(360, 2520, 5295, 495)},
        {"Shape6", twipRect(360, 3120, 5295, 495)}, {"Shape3", twipRect(360, 3720, 5295, 495)},
        {"Shape7", twipRect(360, 4320, 5295, 495)}, {"Shape4", twipRect(6000, 1920, 2055, 1695)},
    };
    for (const Frame& frame : frames) {
        auto* outline = place(frame.name, frame.rect, new QFrame(this));
        outline->setFrameStyle(QFrame::Box | QFrame::Plain);
        outline->setLineWidth(1);
        outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void Form1::createLabels() {
    const auto centred = Qt::AlignHCenter | Qt::AlignTop;
    Label11 = label(this, "Label11", twipRect(600, 240, 3135, 255), texts::kLabel11Text);
    Label12 = label(this, "Label12", twipRect(600, 480, 1815, 255), texts::kLabel12Text);
    Label6 = label(this, "Label6", twipRect(4200, 360, 1695, 255), texts::kLabel6Text);
    Label9 = label(this, "Label9", twipRect(360, 960, 3255, 255), texts::kLabel9Text, centred);
    Label10[0] =
        label(this, "Label10_0", twipRect(4080, 960, 3975, 255), texts::kLabel10Text, centred);
    Label1 = label(this, "Label1", twipRect(480, 2040, 3855, 255), texts::kLabel1Text);
    Label4 = label(this, "Label4", twipRect(6120, 1920, 1815, 375), texts::kLabel4Text, centred);
    Label4->setWordWrap(true);
    Label2 = label(this, "Label2", twipRect(480, 2640, 3855, 255), texts::kLabel2Text);
    Label5 = label(this, "Label5", twipRect(6120, 2760, 1815, 375), texts::kLabel5Text, centred);
    Label5->setWordWrap(true);
    Label7 = label(this, "Label7", twipRect(480, 3240, 3735, 255), texts::kLabel7Text);
    Label3 = label(this, "Label3", twipRect(480, 3840, 3855, 255), texts::kLabel3Text);
    // No buddy: clicking the option's text leaves the check box as it is.
    Label8 = label(this, "Label8", twipRect(960, 4440, 4695, 255), texts::kLabel8Text);
    Label10[1] = label(this, "Label10_1", twipRect(2280, 5400, 3855, 255), settings::kVersionLine,
                       Qt::AlignCenter);
    Label10[1]->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label10[1]->setLineWidth(1);
    Label10[1]->setAutoFillBackground(true);
    QPalette look = Label10[1]->palette();
    look.setColor(QPalette::Window, look.color(QPalette::HighlightedText));
    Label10[1]->setPalette(look);
    shrinkFontToFit(Label10[1]);
}

void Form1::createInputs() {
    // Created in the keyboard focus order; the two result boxes, disabled, are never visited.
    const CalculationInput initial;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    Text7 = input(this, "Text7", twipRect(5760, 360, 2055, 285), initial.sourceNumber, left);
    Combo1 = place("Combo1", twipRect(480, 1320, 3255, 315), new SortedComboBox(this));
    Combo2 = place("Combo2", twipRect(4080, 1320, 3735, 315), new QComboBox(this));
    Text1 = input(this, "Text1", twipRect(4440, 2040, 1095, 285), initial.annualMass, right);
    Text2 = input(this, "Text2", twipRect(4320, 2640, 495, 285), initial.paintingHours, right);
    Text3 = input(this, "Text3", twipRect(5040, 2640, 495, 285), initial.paintingMinutes, right);
    Text8 = input(this, "Text8", twipRect(4320, 3240, 495, 285), initial.dryingHours, right);
    Text9 = input(this, "Text9", twipRect(5040, 3240, 495, 285), initial.dryingMinutes, right);
    Text4 = input(this, "Text4", twipRect(4440, 3840, 1095, 285), initial.workingDays, right);
    // As wide as its box only, so its own caption is cut off; Label8 carries the visible text.
    Check1 = place("Check1", twipRect(480, 4440, 255, 255),
                   new QCheckBox(qtText(texts::kCheck1Caption), this));
    Command1 = place("Command1", twipRect(360, 5040, 7695, 255),
                     new QPushButton(qtText(texts::kCommand1Caption), this));
    Command1->setAutoDefault(false);
    Command1->setDefault(false);
    connect(Command1, &QPushButton::clicked, this, &Form1::runFromButton);
    // In the free room under the results frame.
    Command2 = place("Command2", twipRect(6000, 3780, 2055, 375),
                     new QPushButton(QStringLiteral("Справочник…"), this));
    Command2->setAutoDefault(false);
    connect(Command2, &QPushButton::clicked, this, &Form1::openMaterials);
    // Beside it, in the split option's row, of its size and look.
    ProjectButton = place("ProjectButton", twipRect(6000, 4380, 2055, 375),
                          new QPushButton(QStringLiteral("Предприятие…"), this));
    ProjectButton->setAutoDefault(false);
    connect(ProjectButton, &QPushButton::clicked, this, &Form1::openPlantWindow);
    // Under the run's button, in the room right of the version line, as low as that button.
    AddToSourceButton = place("AddToSourceButton", twipRect(6180, 5400, 1875, 255),
                              new QPushButton(QStringLiteral("Добавить в источник…"), this));
    AddToSourceButton->setAutoDefault(false);
    connect(AddToSourceButton, &QPushButton::clicked, this, &Form1::addToSource);
    Text6 = result(this, "Text6", twipRect(6120, 3240, 1815, 285));
    Text5 = result(this, "Text5", twipRect(6120, 2400, 1815, 285));

    QWidget* order[] = {
        Text7, Combo1, Combo2, Text1,    Text2,    Text3,         Text8,
        Text9, Text4,  Check1, Command1, Command2, ProjectButton, AddToSourceButton};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void Form1::nameInputsByCaptions() {
    // A label's buddy takes the label's text as its accessible name.
    Label6->setBuddy(Text7);
    Label9->setBuddy(Combo1);
    Label10[0]->setBuddy(Combo2);
    Label1->setBuddy(Text1);
    Label4->setBuddy(Text5);
    Label5->setBuddy(Text6);
    Label3->setBuddy(Text4);
    // One caption for the hours and the minutes of a time: a label has a single buddy, so the
    // minutes take its text by hand, and the description tells the two apart.
    Label2->setBuddy(Text2);
    Label7->setBuddy(Text8);
    Text3->setAccessibleName(Label2->text());
    Text9->setAccessibleName(Label7->text());
    for (QLineEdit* hours : {Text2, Text8}) hours->setAccessibleDescription(QStringLiteral("часы"));
    for (QLineEdit* minutes : {Text3, Text9})
        minutes->setAccessibleDescription(QStringLiteral("минуты"));
    // The box's own caption is the design's default, cut off; Label8 shows its text. A buddy
    // would not serve: a check box is announced by its own caption.
    Check1->setAccessibleName(Label8->text());
}

void Form1::createAnchor() {
    // What the window saved with its hyperlink: the contact address in the designed font.
    PropertyBag saved;
    saved.write(QStringLiteral("Font"), QVariantMap{{"faceName", QStringLiteral("MS Sans Serif")},
                                                    {"size", 8.25},
                                                    {"weight", int(QFont::Normal)},
                                                    {"italic", false},
                                                    {"underline", true},
                                                    {"strikethrough", false},
                                                    {"charset", 204}});
    saved.write(QStringLiteral("Caption"), qtText(settings::kContactEmail));
    Anchor1 = Anchor::createFromSaved(this, saved);
    Anchor1->setObjectName(QStringLiteral("Anchor1"));
    Anchor1->setGeometry(twipRect(1560, 480, 1350, 195));
    // Drawn over Label12, which reaches under it.
    Anchor1->raise();
}

void Form1::loadStep() {
    centreOnScreen(*this);
    if (!materialsPath_.empty()) {
        MaterialsFileState state = readMaterialsFile(materialsPath_);
        materials_ = std::move(state.loaded.materials);
        // A faulty file is told once the window is up.
        if (!state.problem.empty())
            QTimer::singleShot(0, this, [this, problem = std::move(state.problem)] {
                if (problem == toldProblem_) return;
                toldProblem_ = problem;
                showRunMessage(this, qtText(problem));
            });
    }
    fillBrandList();
    for (const ApplicationMethod& method : MethodTable::rows())
        Combo2->addItem(qtText(method.name));
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
}

CalculationInput Form1::inputFromControls() const {
    CalculationInput input;
    input.brand = utf8Text(Combo1->currentText());
    input.method = utf8Text(Combo2->currentText());
    input.annualMass = utf8Text(Text1->text());
    input.paintingHours = utf8Text(Text2->text());
    input.paintingMinutes = utf8Text(Text3->text());
    input.workingDays = utf8Text(Text4->text());
    input.sourceNumber = utf8Text(Text7->text());
    input.dryingHours = utf8Text(Text8->text());
    input.dryingMinutes = utf8Text(Text9->text());
    input.splitPaintingAndDrying = Check1->isChecked();
    return input;
}

void Form1::fillBrandList() {
    const QString chosen = Combo1->currentText();
    const bool wasChosen = Combo1->currentIndex() >= 0;
    Combo1->clear();
    QStringList brands;
    for (std::string_view brand : materials_.brandList()) brands.append(qtText(brand));
    Combo1->addSortedItems(brands);
    Combo1->setCurrentIndex(wasChosen ? Combo1->findText(chosen) : -1);
}

void Form1::reloadMaterials() {
    if (materialsPath_.empty()) return;
    MaterialsFileState state = readMaterialsFile(materialsPath_);
    const bool listChanged = materials_.brandList() != state.loaded.materials.brandList();
    materials_ = std::move(state.loaded.materials);
    if (listChanged) fillBrandList();
    if (state.problem == toldProblem_) return;
    toldProblem_ = state.problem;
    if (!state.problem.empty()) showRunMessage(this, qtText(state.problem));
}

void Form1::openMaterials() {
    if (!materialsWindow_) {
        materialsWindow_ = new MaterialsWindow(materialsPath_, this, setup_.decimalSeparator);
        connect(materialsWindow_, &MaterialsWindow::materialsSaved, this, [this] {
            reloadMaterials();
            if (plantWindow_) plantWindow_->reloadMaterials();
        });
    } else if (!materialsWindow_->isVisible()) {
        materialsWindow_->reload();
    }
    materialsWindow_->show();
    materialsWindow_->raise();
    materialsWindow_->activateWindow();
}

PlantWindowHandle* Form1::plantWindow() {
    if (!plantWindow_) {
        PlantWindowSetup setup;
        setup.decimalSeparator = setup_.decimalSeparator;
        setup.materialsPath = materialsPath_;
        setup.reportWindows = reportWindows_.get();
        setup.parent = this;
        setup.useTaken = [this](const CalculationInput& input) { fillFromUse(input); };
        setup.project = std::exchange(startProject_, QString());
        QString message;
        plantWindow_ = plantWindowFactory_ ? plantWindowFactory_(setup, message) : nullptr;
        if (!plantWindow_) showRunMessage(this, message);
    } else if (!plantWindow_->isVisible()) {
        plantWindow_->reloadMaterials();
    }
    return plantWindow_.get();
}

void Form1::openProjectFile(const QString& path) {
    if (!plantWindow_) startProject_ = path;
    openPlantWindow();
}

void Form1::openPlantWindow() {
    if (PlantWindowHandle* window = plantWindow()) window->showInFront();
}

void Form1::addToSource() {
    // The snapshot is of the materials the run would use now.
    reloadMaterials();
    const CalculationInput typed = inputFromControls();
    if (PlantWindowHandle* window = plantWindow()) window->addUse(typed, materials_);
}

void Form1::fillFromUse(const CalculationInput& input) {
    const int brand = Combo1->findText(qtText(input.brand));
    Combo1->setCurrentIndex(brand);
    Combo2->setCurrentIndex(Combo2->findText(qtText(input.method)));
    Text1->setText(qtText(input.annualMass));
    Text2->setText(qtText(input.paintingHours));
    Text3->setText(qtText(input.paintingMinutes));
    Text4->setText(qtText(input.workingDays));
    Text7->setText(qtText(input.sourceNumber));
    Text8->setText(qtText(input.dryingHours));
    Text9->setText(qtText(input.dryingMinutes));
    Check1->setChecked(input.splitPaintingAndDrying);
    raise();
    activateWindow();
    if (brand < 0 && !input.brand.empty())
        showRunMessage(this, QStringLiteral("Марки ") + qtText(input.brand) +
                                 QStringLiteral(" нет в списке марок: выберите марку."));
}

void Form1::runFromButton() {
    // Another copy of the program may have saved since.
    reloadMaterials();
    setup_.materials = &materials_;
    runCalculation(inputFromControls(), *runWindow_, setup_);
}

}  // namespace tarvesko
