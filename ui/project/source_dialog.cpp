// SPDX-License-Identifier: MIT
#include "ui/project/source_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "ui/common/dialog_parts.h"
#include "ui/common/qt_text.h"
#include "ui/common/screen_fit.h"
#include "ui/project/project_texts.h"

namespace tarvesko {

namespace {

using project::SourceField;

// Lets the user edit one source and hands the result to a callback that stores it. The constructor
// fills the boxes from a copy of the source; parameters and cleaning pass through an array of
// texts indexed by SourceField, the index this function gives, and boxOf finds the widget of a
// field by the same index. Saving goes the other way: trySave reads the boxes, checks the number,
// then has readSourceFields turn the texts back into values. The callback runs only when no
// problem is left, and the dialog is accepted only when it returns true.
std::size_t at(SourceField field) { return static_cast<std::size_t>(field); }

}  // namespace

// The caller must leave this source's own number out of `otherNumbers`; with it there, saving an
// unchanged number would be refused as a duplicate.
SourceDialog::SourceDialog(const QString& title, const project::Source& initial,
                           std::vector<std::string> otherNumbers, Save save, QWidget* parent)
    : QDialog(parent),
      initial_(initial),
      otherNumbers_(std::move(otherNumbers)),
      save_(std::move(save)) {
    setObjectName(QStringLiteral("SourceDialog"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto line = [this](const char* name, const std::string& text) {
        auto* box = new QLineEdit(qtText(text), this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    NumberText = line("NumberText", initial.number);
    NameText = line("NameText", initial.name);
    WorkshopText = line("WorkshopText", initial.workshop);
    SimultaneousCheck = new QCheckBox(
        QStringLiteral("Материалы применяются одновременно (г/с складываются)"), this);
    SimultaneousCheck->setObjectName(QStringLiteral("SimultaneousCheck"));
    SimultaneousCheck->setChecked(initial.simultaneous);
    NotesText = new QPlainTextEdit(qtText(initial.notes), this);
    NotesText->setObjectName(QStringLiteral("NotesText"));
    // Tab moves on to the next field, as in the one-line boxes, instead of typing a tab into the
    // notes.
    NotesText->setTabChangesFocus(true);
    NotesText->setMaximumHeight(80);
    form->addRow(QStringLiteral("&Номер источника:"), NumberText);
    form->addRow(QStringLiteral("&Наименование:"), NameText);
    form->addRow(QStringLiteral("&Цех, участок:"), WorkshopText);
    form->addRow(QString(), SimultaneousCheck);
    form->addRow(QStringLiteral("П&римечания:"), NotesText);
    // The fields scroll on a screen too low for them; the problems and the buttons always show.
    auto* fields = new QWidget(this);
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(form);
    column->addWidget(createParametersBox());
    column->addWidget(createCleaningBox());
    FieldsArea = scrolledFields(*this, fields);
    // The stretch of 1 gives spare height to the fields, not to the problem label and buttons
    // below.
    layout->addWidget(FieldsArea, 1);
    // Room for a fault of each of a few fields, so that the fields never move as it shows.
    ProblemLabel = addSteadyProblemLabel(*layout, *this, 3);
    const DialogButtons buttons =
        addDialogButtons(*layout, *this, QStringLiteral("Сохранить"), QStringLiteral("SaveButton"));
    SaveButton = buttons.accept;
    CancelButton = buttons.cancel;
    connect(SaveButton, &QPushButton::clicked, this, &SourceDialog::trySave);
    fitDialogWithFields(*this, *FieldsArea, 620);
}

SourceDialog::~SourceDialog() = default;

// Reads initial_, not the constructor's argument, so initial_ must be set before this runs; the
// constructor's initializer list sees to that.
QGroupBox* SourceDialog::createParametersBox() {
    const project::SourceFieldTexts texts =
        project::textsOf({initial_.parameters, initial_.cleaning});
    auto* box = new QGroupBox(QStringLiteral("Параметры источника выброса"), this);
    box->setObjectName(QStringLiteral("ParametersBox"));
    auto* grid = new QGridLayout(box);
    KindCombo = new QComboBox(box);
    KindCombo->setObjectName(QStringLiteral("KindCombo"));
    for (project::SourceKind kind : {project::SourceKind::Unstated, project::SourceKind::Organised,
                                     project::SourceKind::Unorganised}) {
        const QString word = qtText(project::kindWord(kind));
        // The shown caption and the stored data differ for a kind with an empty word: the user
        // sees a caption, while trySave reads the empty word back from the data.
        KindCombo->addItem(word.isEmpty() ? QStringLiteral("не указан") : word, word);
    }
    // The enum's value serves as the row, so the loop above must add the kinds in the order of
    // their values, starting from 0.
    KindCombo->setCurrentIndex(static_cast<int>(initial_.parameters.kind));
    const auto number = [&](const char* name, SourceField field) {
        auto* edit = new QLineEdit(qtText(texts[at(field)]), box);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setMaximumWidth(110);
        return edit;
    };
    HeightText = number("HeightText", SourceField::Height);
    DiameterText = number("DiameterText", SourceField::Diameter);
    LengthText = number("LengthText", SourceField::Length);
    WidthText = number("WidthText", SourceField::Width);
    X1Text = number("X1Text", SourceField::X1);
    Y1Text = number("Y1Text", SourceField::Y1);
    X2Text = number("X2Text", SourceField::X2);
    Y2Text = number("Y2Text", SourceField::Y2);
    VelocityText = number("VelocityText", SourceField::Velocity);
    VolumeText = number("VolumeText", SourceField::Volume);
    VolumeText->setPlaceholderText(QStringLiteral("по скорости"));
    VolumeText->setToolTip(
        QStringLiteral("Если объем не указан, он рассчитывается по скорости и площади устья."));
    TemperatureText = number("TemperatureText", SourceField::Temperature);
    // Two columns of caption and box; a caption's mnemonic goes to its box.
    const auto place = [&](int row, int column, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, box);
        label->setBuddy(field);
        // Each logical column takes two grid columns: column 1 puts its caption in grid column 2
        // and its box in 3.
        grid->addWidget(label, row, column * 2);
        grid->addWidget(field, row, column * 2 + 1);
    };
    place(0, 0, QStringLiteral("&Тип:"), KindCombo);
    place(0, 1, QStringLiteral("&Высота, м:"), HeightText);
    place(1, 0, QStringLiteral("&Диаметр устья, м:"), DiameterText);
    place(1, 1, QStringLiteral("&Скорость ГВС, м/с:"), VelocityText);
    place(2, 0, QStringLiteral("Д&лина устья, м:"), LengthText);
    place(2, 1, QStringLiteral("&Объем ГВС, м³/с:"), VolumeText);
    place(3, 0, QStringLiteral("&Ширина устья, м:"), WidthText);
    place(3, 1, QStringLiteral("Т&емпература ГВС, °C:"), TemperatureText);
    place(4, 0, QStringLiteral("&X1, м:"), X1Text);
    place(4, 1, QStringLiteral("&Y1, м:"), Y1Text);
    place(5, 0, QStringLiteral("X&2, м:"), X2Text);
    place(5, 1, QStringLiteral("Y2, м:"), Y2Text);
    // Grid columns 1 and 3 hold the boxes; they share the spare width, and the captions stay
    // narrow.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

QGroupBox* SourceDialog::createCleaningBox() {
    const project::SourceFieldTexts texts =
        project::textsOf({initial_.parameters, initial_.cleaning});
    CleaningBox = new QGroupBox(QStringLiteral("&Газоочистка"), this);
    CleaningBox->setObjectName(QStringLiteral("CleaningBox"));
    CleaningBox->setCheckable(true);
    // The tick is the only sign of whether there is cleaning. Unticking disables the boxes inside
    // but leaves their text, so ticking again brings it back.
    CleaningBox->setChecked(initial_.cleaning.has_value());
    auto* form = new QFormLayout(CleaningBox);
    CleaningUnitText = new QLineEdit(qtText(texts[at(SourceField::CleaningUnit)]), CleaningBox);
    CleaningUnitText->setObjectName(QStringLiteral("CleaningUnitText"));
    CleaningUnitText->setPlaceholderText(QStringLiteral("гидрофильтр, сухой фильтр…"));
    // `empty` is only a placeholder: a box showing a grey 100 still has no text, and trySave
    // passes an empty text on to readSourceFields.
    const auto number = [&](const char* name, SourceField field, const QString& empty) {
        auto* edit = new QLineEdit(qtText(texts[at(field)]), CleaningBox);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setMaximumWidth(110);
        edit->setPlaceholderText(empty);
        return edit;
    };
    AerosolEfficiencyText =
        number("AerosolEfficiencyText", SourceField::AerosolEfficiency, QStringLiteral("0"));
    SolventsEfficiencyText =
        number("SolventsEfficiencyText", SourceField::SolventsEfficiency, QStringLiteral("0"));
    CoverageText = number("CoverageText", SourceField::Coverage, QStringLiteral("100"));
    form->addRow(QStringLiteral("&Установка:"), CleaningUnitText);
    form->addRow(QStringLiteral("η по &аэрозолю (2902), %:"), AerosolEfficiencyText);
    form->addRow(QStringLiteral("η по растворителя&м, %:"), SolventsEfficiencyText);
    form->addRow(QStringLiteral("Охват &K (доля времени работы), %:"), CoverageText);
    return CleaningBox;
}

// The list must follow the numeric order of SourceField, since at() indexes it directly; two
// entries swapped would send one box's text to another field. An entry left out at the end would
// compile and become a null pointer. Everything after KindCombo must be a QLineEdit, because
// trySave casts those entries without a check.
QWidget* SourceDialog::boxOf(SourceField field) const {
    const std::array<QWidget*, project::kSourceFieldCount> boxes = {KindCombo,
                                                                    HeightText,
                                                                    DiameterText,
                                                                    LengthText,
                                                                    WidthText,
                                                                    X1Text,
                                                                    Y1Text,
                                                                    X2Text,
                                                                    Y2Text,
                                                                    VelocityText,
                                                                    VolumeText,
                                                                    TemperatureText,
                                                                    CleaningUnitText,
                                                                    AerosolEfficiencyText,
                                                                    SolventsEfficiencyText,
                                                                    CoverageText};
    return boxes[at(field)];
}

// Works in two stages: the number first, then the parameters and cleaning. With an empty number
// and a bad height, only the number is reported; the height's fault comes up at the next try.
void SourceDialog::trySave() {
    // Starting from the initial source keeps whatever it holds that this dialog has no box for.
    project::Source fields = initial_;
    fields.number = utf8Text(NumberText->text());
    fields.name = utf8Text(NameText->text());
    fields.workshop = utf8Text(WorkshopText->text());
    fields.simultaneous = SimultaneousCheck->isChecked();
    fields.notes = utf8Text(NotesText->toPlainText());
    QString problem;
    // The default target of the focus, right for the number checks below; only a parameter or
    // cleaning fault moves it.
    QWidget* focus = NumberText;
    // A number of spaces alone counts as missing. The checks form one chain, so only the first
    // failing one gives its message.
    if (NumberText->text().trimmed().isEmpty())
        problem = QStringLiteral("Укажите номер источника.");
    else if (const QString marks = sourceNumberProblem(NumberText->text()); !marks.isEmpty())
        problem = marks;
    else if (std::find(otherNumbers_.begin(), otherNumbers_.end(), fields.number) !=
             otherNumbers_.end())
        problem = QStringLiteral("Источник № %1 уже есть в проекте.").arg(NumberText->text());
    if (problem.isEmpty()) {
        project::SourceFieldTexts texts;
        texts[at(SourceField::Kind)] = utf8Text(KindCombo->currentData().toString());
        // Starts at 1 because field 0 is the kind, a combo box that the cast to QLineEdit would
        // not fit; it was read just above.
        for (std::size_t i = 1; i < texts.size(); ++i)
            texts[i] = utf8Text(static_cast<QLineEdit*>(boxOf(SourceField(i)))->text());
        // The cleaning texts go along even when the group is unticked; the tick is passed beside
        // them as a separate flag.
        const project::SourceFieldsRead read =
            project::readSourceFields(texts, CleaningBox->isChecked());
        QStringList lines;
        for (const project::SourceFieldFault& fault : read.faults)
            lines.append(qtText(project::factsOf(fault.field).label) + QStringLiteral(": ") +
                         qtText(fault.text));
        // No faults gives an empty string, which the check below takes as permission to save; two
        // faults give two lines.
        problem = lines.join(QLatin1Char('\n'));
        // Taking front() relies on a read that is not good having at least one fault. With
        // several, the focus goes to the first in the list.
        if (!read.good()) focus = boxOf(read.faults.front().field);
        // Copied even after a fault, which does no harm: the text of the problem then ends the
        // method before `fields` is stored.
        fields.parameters = read.fields.parameters;
        fields.cleaning = read.fields.cleaning;
    }
    ProblemLabel->setText(problem);
    if (!problem.isEmpty()) {
        focus->setFocus();
        // The box at fault may be scrolled out of sight, so it is brought into view along with the
        // focus.
        FieldsArea->ensureWidgetVisible(focus);
        return;
    }
    // When the callback returns false the dialog stays open with everything as typed, and the user
    // can correct it and try again.
    if (save_(fields)) accept();
}

}  // namespace tarvesko
