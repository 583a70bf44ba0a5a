// SPDX-License-Identifier: MIT
#include "ui/project/use_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <utility>

#include "calc/method_table.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/qt_text.h"
#include "ui/common/screen_fit.h"
#include "ui/main_window/sorted_combo_box.h"
#include "ui/project/project_texts.h"

namespace tarvesko {

// Edits one material use and hands the result to a callback. The constructor keeps copies of the
// use, the material set and the callback, and fills the controls from the use. Saving gathers the
// controls into another copy, so initial_ stays as it was given and tells whether the brand has
// changed. Faulty numbers stop the save, warnings stop it until the same numbers are saved again,
// and trySave closes the dialog only when the callback returns true.
UseDialog::UseDialog(const QString& title, const project::MaterialUse& initial,
                     MaterialSet materials, Save save, QWidget* parent)
    : QDialog(parent), initial_(initial), materials_(std::move(materials)), save_(std::move(save)) {
    setObjectName(QStringLiteral("UseDialog"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    createControls();
    // The brand was set before its signal was connected, so the first origin text is asked for
    // here. It needs the controls made above.
    showOrigin();
}

UseDialog::~UseDialog() = default;

void UseDialog::createControls() {
    const CalculationInput& typed = initial_.input;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    BrandCombo = new SortedComboBox(this);
    BrandCombo->setObjectName(QStringLiteral("BrandCombo"));
    QStringList brands;
    for (std::string_view brand : materials_.brandList()) brands.append(qtText(brand));
    // A brand the materials no longer have stays as the use has it.
    if (!typed.brand.empty() && !brands.contains(qtText(typed.brand)))
        brands.append(qtText(typed.brand));
    BrandCombo->addSortedItems(brands);
    // Index -1 leaves the box without a choice for a use that has no brand yet. The brand is
    // looked up by its text because its place in the sorted box need not be its place in brands.
    BrandCombo->setCurrentIndex(typed.brand.empty() ? -1
                                                    : BrandCombo->findText(qtText(typed.brand)));
    MethodCombo = new QComboBox(this);
    MethodCombo->setObjectName(QStringLiteral("MethodCombo"));
    for (const ApplicationMethod& method : MethodTable::rows())
        MethodCombo->addItem(qtText(method.name));
    // A method the table does not have is added, as an unknown brand is. Otherwise findText would
    // give -1, the box would stand empty, and saving the use untouched would lose its method.
    if (!typed.method.empty() && MethodCombo->findText(qtText(typed.method)) < 0)
        MethodCombo->addItem(qtText(typed.method));
    MethodCombo->setCurrentIndex(
        typed.method.empty() ? -1 : MethodCombo->findText(qtText(typed.method)));
    // The number boxes have no validator: any text may be typed, and it is judged only in trySave.
    const auto box = [this](const char* name, const std::string& text) {
        auto* edit = new QLineEdit(qtText(text), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setMaximumWidth(110);
        return edit;
    };
    MassText = box("MassText", typed.annualMass);
    PaintingHoursText = box("PaintingHoursText", typed.paintingHours);
    PaintingMinutesText = box("PaintingMinutesText", typed.paintingMinutes);
    DryingHoursText = box("DryingHoursText", typed.dryingHours);
    DryingMinutesText = box("DryingMinutesText", typed.dryingMinutes);
    DaysText = box("DaysText", typed.workingDays);
    SplitCheck =
        new QCheckBox(QStringLiteral("Разделить выброс от операций покраски и сушки"), this);
    SplitCheck->setObjectName(QStringLiteral("SplitCheck"));
    SplitCheck->setChecked(typed.splitPaintingAndDrying);
    const auto place = [this](const char* name, const std::string& text) {
        auto* edit = new QLineEdit(qtText(text), this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    WorkshopText = place("WorkshopText", initial_.workshop);
    SectionText = place("SectionText", initial_.section);
    const auto pair = [this](QLineEdit* hours, QLineEdit* minutes) {
        auto* row = new QHBoxLayout;
        row->addWidget(hours);
        row->addWidget(new QLabel(QStringLiteral("ч"), this));
        row->addWidget(minutes);
        row->addWidget(new QLabel(QStringLiteral("мин"), this));
        row->addStretch();
        return row;
    };
    form->addRow(QStringLiteral("&Марка:"), BrandCombo);
    OriginLabel = new QLabel(this);
    OriginLabel->setObjectName(QStringLiteral("OriginLabel"));
    OriginLabel->setWordWrap(true);
    form->addRow(QStringLiteral("Состав:"), OriginLabel);
    form->addRow(QStringLiteral("&Способ окраски:"), MethodCombo);
    form->addRow(QStringLiteral("Масса за &год, кг:"), MassText);
    // A row whose field is a layout gets no buddy of its own: the label takes the hours box.
    const auto caption = [this](const QString& text, QLineEdit* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    form->addRow(caption(QStringLiteral("&Окраска в день:"), PaintingHoursText),
                 pair(PaintingHoursText, PaintingMinutesText));
    form->addRow(caption(QStringLiteral("&Сушка по ТУ:"), DryingHoursText),
                 pair(DryingHoursText, DryingMinutesText));
    form->addRow(QStringLiteral("Рабочих &дней в году:"), DaysText);
    form->addRow(QString(), SplitCheck);
    form->addRow(QStringLiteral("&Цех:"), WorkshopText);
    form->addRow(QStringLiteral("&Участок:"), SectionText);
    // The fields scroll on a screen too low for them; the problems and the buttons always show.
    auto* fields = new QWidget(this);
    // Setting the layout moves the controls, made as children of the dialog, under fields, so that
    // they scroll with it.
    fields->setLayout(form);
    form->setContentsMargins(0, 0, 0, 0);
    FieldsArea = scrolledFields(*this, fields);
    layout->addWidget(FieldsArea, 1);
    ProblemLabel = addSteadyProblemLabel(*layout, *this, 3);
    const DialogButtons buttons =
        addDialogButtons(*layout, *this, QStringLiteral("Сохранить"), QStringLiteral("SaveButton"));
    SaveButton = buttons.accept;
    CancelButton = buttons.cancel;
    // Connected only now, because filling BrandCombo changes its text too: connected at its
    // creation, it would have called showOrigin while OriginLabel was still null.
    connect(BrandCombo, &QComboBox::currentTextChanged, this, &UseDialog::showOrigin);
    connect(SaveButton, &QPushButton::clicked, this, &UseDialog::trySave);
    fitDialogWithFields(*this, *FieldsArea, 560);
}

void UseDialog::showOrigin() {
    const std::string brand = utf8Text(BrandCombo->currentText());
    if (brand.empty()) {
        OriginLabel->setText(QString());
        return;
    }
    // A stored use with its brand unchanged shows its own snapshot, whatever the set now holds for
    // that brand; another brand, or a use with id 0, shows the set's data. For a stored use of
    // brand A, choosing B shows the set's B, and going back to A shows the kept snapshot again.
    // trySave chooses by the same test, so change both together.
    const bool kept = brand == initial_.input.brand && initial_.id != 0;
    OriginLabel->setText(
        originText(kept ? initial_.material : project::snapshotOf(materials_, brand)));
}

// Finds the box to focus for a fault or warning. WorkingDays leaves the switch for the return
// below it, which also covers a value outside the enumeration, so the callers get a box in every
// case. A number added to UseNumber needs its own case here, or the focus goes to the days.
QLineEdit* UseDialog::boxOf(project::UseNumber number) const {
    switch (number) {
        case project::UseNumber::AnnualMass:
            return MassText;
        case project::UseNumber::PaintingHours:
            return PaintingHoursText;
        case project::UseNumber::PaintingMinutes:
            return PaintingMinutesText;
        case project::UseNumber::DryingHours:
            return DryingHoursText;
        case project::UseNumber::DryingMinutes:
            return DryingMinutesText;
        case project::UseNumber::WorkingDays:
            break;
    }
    return DaysText;
}

void UseDialog::trySave() {
    // Starting from the whole initial use carries over what the dialog has no control for, such as
    // the id and the material snapshot.
    project::MaterialUse use = initial_;
    CalculationInput& typed = use.input;
    typed.brand = utf8Text(BrandCombo->currentText());
    typed.method = utf8Text(MethodCombo->currentText());
    typed.annualMass = utf8Text(MassText->text());
    typed.paintingHours = utf8Text(PaintingHoursText->text());
    typed.paintingMinutes = utf8Text(PaintingMinutesText->text());
    typed.dryingHours = utf8Text(DryingHoursText->text());
    typed.dryingMinutes = utf8Text(DryingMinutesText->text());
    typed.workingDays = utf8Text(DaysText->text());
    typed.splitPaintingAndDrying = SplitCheck->isChecked();
    use.workshop = utf8Text(WorkshopText->text());
    use.section = utf8Text(SectionText->text());
    // A use adds up into the plant's totals: its numbers must be real ones.
    const CalculationInput asTyped = typed;
    const project::UseNumbersCheck check = project::checkUseNumbers(typed);
    const auto lines = [](const std::vector<project::UseNumberFault>& faults) {
        QStringList texts;
        for (const project::UseNumberFault& f : faults)
            texts.append(qtText(project::factsOf(f.number).label) + QStringLiteral(": ") +
                         qtText(f.text));
        return texts;
    };
    // All the faults are listed, one a line, but the focus and the scrolling go to the first.
    // Taking front() relies on a check that is not good having at least one fault.
    if (!check.good()) {
        ProblemLabel->setText(lines(check.faults).join(QLatin1Char('\n')));
        boxOf(check.faults.front().number)->setFocus();
        FieldsArea->ensureWidgetVisible(boxOf(check.faults.front().number));
        return;
    }
    // Compares only the fields listed in kUseNumbers, each through its member pointer. A new
    // workshop, brand or method between two presses therefore does not bring the same warning
    // back.
    const auto same = [](const CalculationInput& a, const CalculationInput& b) {
        for (const project::UseNumberFacts& facts : project::kUseNumbers)
            if (a.*facts.field != b.*facts.field) return false;
        return true;
    };
    // Warnings hold the save back once for each set of numbers. If a mass of 5000 draws a warning,
    // the first press records the numbers and stops, and a second press with nothing changed goes
    // on. If the mass is made 6000 in between and still draws a warning, the user is asked again.
    if (!check.warnings.empty() && !same(asTyped, warnedFor_)) {
        warnedFor_ = asTyped;
        ProblemLabel->setText(lines(check.warnings).join(QLatin1Char('\n')) +
                              QStringLiteral("\nПроверьте и нажмите «Сохранить» еще раз."));
        boxOf(check.warnings.front().number)->setFocus();
        FieldsArea->ensureWidgetVisible(boxOf(check.warnings.front().number));
        return;
    }
    // Cleared before saving, so that an answered warning does not stay in view if save_ returns
    // false and the dialog remains open.
    ProblemLabel->clear();
    // The values the use was saved with stay until the user takes the new ones.
    if (typed.brand != initial_.input.brand || initial_.id == 0)
        use.material = project::snapshotOf(materials_, typed.brand);
    if (save_(use)) accept();
}

}  // namespace tarvesko
