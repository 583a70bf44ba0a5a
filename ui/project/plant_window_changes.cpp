// SPDX-License-Identifier: MIT
// The window "Предприятие": the changes of the project, each saved at once.
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <utility>

#include "calc/payment.h"
#include "desktop/settings.h"
#include "project/session/project_computation.h"
#include "project/session/project_session.h"
#include "project/session/summary_export.h"
#include "project/use_numbers.h"
#include "ui/common/qt_text.h"
#include "ui/project/plant_window.h"
#include "ui/project/project_texts.h"
#include "ui/project/source_choice_dialog.h"
#include "ui/project/source_dialog.h"
#include "ui/project/source_table_model.h"
#include "ui/project/use_dialog.h"

namespace tarvesko {

// Carries out the user's edits of the open project. A typical handler reads the selection, asks or
// opens a dialog, hands the session one change and passes the result to changed. On failure
// changed tells the message and leaves the rows alone. On success it computes a small number of
// missing outcomes before the model is reset, so that the reset finds them in the session, then
// selects the given place; a larger backlog goes to startComputation last, as that replaces the
// status text. A use from the main window waits in pendingUse_ until a project and a source are
// chosen.
bool PlantWindow::changed(bool saved, const std::string& message, std::optional<std::size_t> source,
                          std::optional<std::size_t> use) {
    if (!saved) {
        tellUnsaved(message);
        return false;
    }
    std::vector<std::size_t> left = computeMissingAtOnce();
    model_->reset();
    updateMaterialsNote();
    selectSource(source, use);
    const QString status = withSaveNote({});
    if (!status.isEmpty()) StatusLabel->setText(status);
    startComputation(std::move(left), false);
    return true;
}

// Joins the note of the last save to a status: "A" with note "B" gives "A B", and an empty note
// gives the status back unchanged. When there is a note, fileNote_ is dropped, as
// finishComputation would otherwise put that older text back after counting the totals.
QString PlantWindow::withSaveNote(const QString& status) {
    const std::string& note = session_->lastSaveNote();
    if (note.empty()) return status;
    fileNote_.clear();
    return status.isEmpty() ? qtText(note) : status + QLatin1Char(' ') + qtText(note);
}

// All or nothing: up to and including kComputedAtOnce missing sources are computed here, while the
// window waits, and the result is empty. One more than that and none is computed; the whole list
// goes back to the caller, which passes it to startComputation.
std::vector<std::size_t> PlantWindow::computeMissingAtOnce() {
    std::vector<std::size_t> missing = session_->sourcesWithoutOutcome();
    if (missing.size() > kComputedAtOnce) return missing;
    for (std::size_t index : missing)
        session_->setOutcome(
            index, project::computeSource(session_->project().sources[index], decimalSeparator_));
    return {};
}

// False means that the coefficient could not be read or the save failed. True does not promise a
// save: it also covers showing_ being set, no session, a read-only project, a running job and
// fields that equal what the project already holds.
bool PlantWindow::plantEdited() {
    if (showing_ || !session_ || session_->readOnly() || busy()) return true;
    // A reference into the session, not a copy, so the comparison with the old values has to come
    // before setPlant.
    const project::Plant& now = session_->project().plant;
    project::Plant plant = now;
    plant.name = utf8Text(PlantNameText->text());
    plant.address = utf8Text(PlantAddressText->text());
    plant.performer = utf8Text(PerformerText->text());
    plant.notes = utf8Text(PlantNotesText->text());
    // An entry without data means that no year is chosen. It must become an empty optional, since
    // toInt on an invalid QVariant would give the year 0.
    const QVariant year = PaymentYearCombo->currentData();
    plant.paymentYear = year.isValid() ? std::optional<int>(year.toInt()) : std::nullopt;
    const std::string coefficient = utf8Text(PaymentCoefficientText->text());
    if (!coefficient.empty()) {
        std::string fault;
        const std::optional<double> read = paymentCoefficientOf(coefficient, fault);
        if (!read) {
            // What was typed stays for the user to mend; nothing is saved.
            StatusLabel->setText(QStringLiteral("Коэффициент платы не сохранен: ") + qtText(fault));
            return false;
        }
        plant.paymentCoefficient = *read;
    } else {
        // An emptied box counts as a coefficient of 1, not as a fault, so clearing it is a change
        // that gets saved.
        plant.paymentCoefficient = 1;
    }
    // Leaving a field without altering it ends here, with no write to the project. A field added
    // to the form has to join this comparison too, or a change to it alone would never be saved.
    if (plant.name == now.name && plant.address == now.address &&
        plant.performer == now.performer && plant.notes == now.notes &&
        plant.paymentYear == now.paymentYear && plant.paymentCoefficient == now.paymentCoefficient)
        return true;
    std::string message;
    // A plant field that cannot be saved keeps what was typed, for the next try.
    showing_ = true;
    // While showing_ is set, a further call of plantEdited returns at once. That keeps the save,
    // its message and the refilled totals from starting a second save out of the first.
    const bool saved = session_->setPlant(std::move(plant), message);
    if (!saved) tellUnsaved(message);
    // The payment beside the totals is priced at the plant's year and coefficient.
    if (saved) fillTotals();
    if (const QString status = saved ? withSaveNote({}) : QString(); !status.isEmpty())
        StatusLabel->setText(status);
    showing_ = false;
    return saved;
}

void PlantWindow::addSource() {
    // The new source goes right below the selected one, or to the end when none is selected: with
    // five sources and index 2 selected it gets index 3, with no selection index 5.
    const std::size_t at =
        selectedSource() ? *selectedSource() + 1 : session_->project().sources.size();
    auto* dialog = new SourceDialog(
        QStringLiteral("Новый источник"), project::Source{}, otherNumbers(std::nullopt),
        [this, at](const project::Source& fields) {
            // changed takes the message by reference, so it reads the text the session has written
            // although both are arguments of one call.
            std::string message;
            return changed(session_->insertSource(at, fields, message), message, at);
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PlantWindow::editSource() {
    const std::optional<std::size_t> index = selectedSource();
    // The button's state is checked here as well, so whatever disables the button also stops this
    // method when it is called in another way.
    if (!index || !EditSourceButton->isEnabled()) return;
    // Used only to fill the dialog. The callback keeps the index instead, because it runs after
    // this method has returned, when a reference into the project might no longer hold.
    const project::Source& source = session_->project().sources[*index];
    auto* dialog = new SourceDialog(
        QStringLiteral("Источник № ") + qtText(source.number), source, otherNumbers(index),
        [this, at = *index](const project::Source& fields) {
            std::string message;
            return changed(session_->changeSource(at, fields, message), message, at);
        },
        this);
    // open returns at once and the dialog outlives this method, so it deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PlantWindow::copySource() {
    const std::optional<std::size_t> index = selectedSource();
    if (!index) return;
    // The copy keeps every use; its number is the user's to give, as no two sources share one.
    const project::Source& source = session_->project().sources[*index];
    auto* dialog = new SourceDialog(
        QStringLiteral("Копия источника № ") + qtText(source.number), source,
        otherNumbers(std::nullopt),
        [this, at = *index + 1](const project::Source& copy) {
            std::string message;
            return changed(session_->insertSource(at, copy, message), message, at);
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PlantWindow::deleteSource() {
    const std::optional<std::size_t> index = selectedSource();
    if (!index) return;
    const project::Source& source = session_->project().sources[*index];
    if (!askYesNo(this, QStringLiteral("Удалить источник ") + sourceTitle(source) +
                            QStringLiteral(" и его материалы (%1)?").arg(source.uses.size())))
        return;
    std::string message;
    const std::size_t count = session_->project().sources.size();
    // Picks the row to select afterwards. Of five sources, deleting index 1 keeps 1, where the
    // next source moves up; deleting the last, 4, gives min(4, 3) = 3. With a single source
    // nothing is left to select, and count - 2 would wrap around, hence the check.
    const std::optional<std::size_t> next =
        count > 1 ? std::optional<std::size_t>(std::min(*index, count - 2)) : std::nullopt;
    changed(session_->deleteSource(*index, message), message, next);
}

void PlantWindow::addUseHere() {
    const std::optional<std::size_t> source = selectedSource();
    if (!source) return;
    auto* dialog = new UseDialog(
        QStringLiteral("Новый материал источника № ") +
            qtText(session_->project().sources[*source].number),
        project::MaterialUse{}, materials_,
        [this, at = *source](const project::MaterialUse& use) {
            std::string message;
            // Read before the insertion and when the dialog is confirmed: the old size is both the
            // place to insert at and the index of the new use. With two uses, end is 2 and the
            // third use is selected.
            const std::size_t end = session_->project().sources[at].uses.size();
            return changed(session_->insertUse(at, end, use, message), message, at, end);
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PlantWindow::editUse() {
    const std::optional<std::size_t> source = selectedSource();
    const std::optional<std::size_t> use = selectedUse();
    // Both indices are needed, since a use is addressed by its source and its place within it. A
    // source selected without a use ends here.
    if (!source || !use || !EditUseButton->isEnabled()) return;
    const project::MaterialUse& initial = session_->project().sources[*source].uses[*use];
    auto* dialog = new UseDialog(
        QStringLiteral("Материал ") + qtText(initial.input.brand), initial, materials_,
        [this, at = *source, index = *use](const project::MaterialUse& changedUse) {
            std::string message;
            return changed(session_->changeUse(at, index, changedUse, message), message, at, index);
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PlantWindow::copyUse() {
    const std::optional<std::size_t> source = selectedSource();
    const std::optional<std::size_t> use = selectedUse();
    if (!source || !use) return;
    // A copy by value on purpose: insertUse changes the very list this use lives in, and a
    // reference into it could be left dangling.
    const project::MaterialUse copy = session_->project().sources[*source].uses[*use];
    std::string message;
    changed(session_->insertUse(*source, *use + 1, copy, message), message, source, *use + 1);
}

void PlantWindow::deleteUse() {
    const std::optional<std::size_t> source = selectedSource();
    const std::optional<std::size_t> use = selectedUse();
    if (!source || !use) return;
    const project::Source& owner = session_->project().sources[*source];
    if (!askYesNo(this, QStringLiteral("Удалить материал ") + qtText(owner.uses[*use].input.brand) +
                            QStringLiteral(" источника № ") + qtText(owner.number) +
                            QLatin1Char('?')))
        return;
    std::string message;
    // The same rule as for sources: of three uses, deleting index 2 selects 1, deleting 0 keeps 0.
    // After the only use is deleted no use is selected, but the source stays selected.
    const std::optional<std::size_t> next =
        owner.uses.size() > 1 ? std::optional<std::size_t>(std::min(*use, owner.uses.size() - 2))
                              : std::nullopt;
    changed(session_->deleteUse(*source, *use, message), message, source, next);
}

void PlantWindow::undoDeletion() {
    std::size_t source = 0;
    std::optional<std::size_t> use;
    std::string message;
    changed(session_->undoDeletion(source, use, message), message, source, use);
}

// Leaves the project as it is: the use is turned into input for a run, together with its source,
// and sent out with the signal. Whoever is connected decides what to do with it.
void PlantWindow::takeUse() {
    const std::optional<std::size_t> source = selectedSource();
    const std::optional<std::size_t> use = selectedUse();
    if (!source || !use) return;
    const project::Source& owner = session_->project().sources[*source];
    emit useTaken(project::runInputOf(owner, owner.uses[*use]));
}

// Replaces the stored snapshot of one use by the one its brand has in materials_ now. It goes
// through the same session call as renewAll, with lists of one element, and asks no question.
void PlantWindow::renewUse() {
    const std::optional<std::size_t> source = selectedSource();
    const std::optional<std::size_t> use = selectedUse();
    if (!source || !use) return;
    const std::string& brand = session_->project().sources[*source].uses[*use].input.brand;
    std::string message;
    changed(session_->changeSnapshots({{*source, *use}}, {project::snapshotOf(materials_, brand)},
                                      message),
            message, source, use);
}

// Collects the uses whose stored material differs from materials_ and renews them in one session
// call. The two lists run in parallel: if use 1 of source 0 and use 0 of source 2 differ, uses
// holds (0, 1) and (2, 0), and snapshots holds their new materials in that order.
void PlantWindow::renewAll() {
    std::vector<std::pair<std::size_t, std::size_t>> uses;
    std::vector<MaterialSnapshot> snapshots;
    const std::vector<project::Source>& sources = session_->project().sources;
    for (std::size_t s = 0; s < sources.size(); ++s)
        for (std::size_t u = 0; u < sources[s].uses.size(); ++u)
            if (project::differsFrom(sources[s].uses[u].material, materials_)) {
                uses.emplace_back(s, u);
                snapshots.push_back(
                    project::snapshotOf(materials_, sources[s].uses[u].input.brand));
            }
    // An empty list ends here without a question; otherwise the user sees how many uses will
    // change before anything is saved.
    if (uses.empty() ||
        !askYesNo(this, QStringLiteral("Принять нынешний состав из справочника для материалов "
                                       "проекта (%1)? Их итоги будут пересчитаны.")
                            .arg(uses.size())))
        return;
    std::string message;
    changed(session_->changeSnapshots(uses, snapshots, message), message, selectedSource(),
            selectedUse());
}

void PlantWindow::addUse(const CalculationInput& typed, const MaterialSnapshot& snapshot) {
    showInFront();
    // The main window's run reads what it can of its boxes; a plant's use must hold real numbers.
    CalculationInput numbers = typed;
    // The checked copy is what goes into pendingUse_, not the typed input. All faults are gathered
    // into one message, so the user can mend them in one go, and a faulty input does not replace a
    // use that is already waiting.
    const project::UseNumbersCheck check = project::checkUseNumbers(numbers);
    if (!check.good()) {
        QStringList lines;
        for (const project::UseNumberFault& fault : check.faults)
            lines.append(qtText(project::factsOf(fault.number).label) + QStringLiteral(": ") +
                         qtText(fault.text));
        tellProblem(this, QStringLiteral("Материал не добавлен в проект: исправьте в главном "
                                         "окне\n") +
                              lines.join(QLatin1Char('\n')));
        return;
    }
    pendingUse_ = project::MaterialUse{0, numbers, snapshot, {}, {}};
    // The project being opened goes on with it.
    if (loading()) return;
    if (!session_) {
        askForProject();
        return;
    }
    continueAddingUse();
}

// Choosing to create or open leaves pendingUse_ in place for the project that follows. Cancel, or
// closing the box, falls to the last branch and drops it, so it cannot turn up later in a project
// opened for another purpose.
void PlantWindow::askForProject() {
    QMessageBox ask(QMessageBox::Question, qtText(settings::kApplicationTitle),
                    QStringLiteral("Проект предприятия не открыт. Создайте новый или откройте "
                                   "сохраненный: материал будет добавлен в него."),
                    QMessageBox::Cancel, this);
    ask.setWindowModality(Qt::ApplicationModal);
    QAbstractButton* create = ask.addButton(QStringLiteral("Создать…"), QMessageBox::AcceptRole);
    QAbstractButton* open = ask.addButton(QStringLiteral("Открыть…"), QMessageBox::AcceptRole);
    ask.exec();
    if (ask.clickedButton() == create)
        newProject();
    else if (ask.clickedButton() == open)
        openProject();
    else
        pendingUse_.reset();
}

// Does nothing unless both a waiting use and a session are there. Each refusal below empties
// pendingUse_, so a refused use has to be sent again from the main window.
void PlantWindow::continueAddingUse() {
    if (!pendingUse_ || !session_) return;
    // One dialog at a time: the one open holds the places of sources and uses it was opened at.
    for (const QDialog* open : findChildren<QDialog*>())
        if (open->isVisible() && !qobject_cast<const QFileDialog*>(open)) {
            tellProblem(this, QStringLiteral("Сначала закройте окно «%1»: материал не добавлен.")
                                  .arg(open->windowTitle()));
            pendingUse_.reset();
            return;
        }
    if (session_->readOnly() || busy()) {
        tellProblem(this, session_->readOnly()
                              ? QStringLiteral("Проект %1 открыт только для чтения: материал "
                                               "не добавлен.")
                                    .arg(projectPath())
                              : QStringLiteral("Идет расчет: добавьте материал, когда он "
                                               "закончится."));
        pendingUse_.reset();
        return;
    }
    auto* dialog =
        new SourceChoiceDialog(session_->project(), pendingUse_->input.sourceNumber, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::rejected, this, [this] { pendingUse_.reset(); });
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // Takes the use out before saving, so it is handed over once and a failed save does not
        // leave it waiting.
        const std::optional<project::MaterialUse> use = std::exchange(pendingUse_, std::nullopt);
        if (!use) return;
        std::string message;
        if (const std::optional<std::size_t> source = dialog->chosenSource()) {
            const std::size_t end = session_->project().sources[*source].uses.size();
            changed(session_->insertUse(*source, end, *use, message), message, source, end);
            return;
        }
        project::Source fresh = dialog->newSource();
        fresh.uses.push_back(*use);
        // The new source already carries its use, so both are saved by one insertSource. With
        // three sources, end is 3, and use 0 of source 3 is selected.
        const std::size_t end = session_->project().sources.size();
        changed(session_->insertSource(end, std::move(fresh), message), message, end, 0);
    });
    dialog->open();
}

}  // namespace tarvesko
