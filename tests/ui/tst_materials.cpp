// SPDX-License-Identifier: MIT
// The window "Справочник материалов", its editor and its import, and the main window using what
// they save. Every composition here is made-up test data, in a scratch data folder.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "report/windows1251.h"
#include "tests/support/qt_file_bytes.h"
#include "ui/main_window/form1.h"
#include "ui/materials/import_dialog.h"
#include "ui/materials/material_editor.h"
#include "ui/materials/materials_window.h"
#include "ui_test_fixture.h"

using namespace tarvesko;
using namespace tarvesko::testsupport;

namespace {

// The exact first line the saved CSV must have, its newline included; the byte comparisons below
// build on it. It has 17 fields, so an entry's place is found by counting commas: in
// "Т-1,эмаль,45,,,,,100,,,,,,,,,Тестовые данные" the 100 is the eighth field, xylene, and the text
// is the seventeenth, source. A column added or moved here changes the expected rows in the tests
// as well.
const QByteArray kHeader =
    "brand,kind,volatile_share,ethylene_glycol_acetate,cyclohexanone,white_spirit,acetone,xylene,"
    "solvent_naphtha,butanol,isobutanol,ethanol,butyl_acetate,ethyl_acetate,toluene,"
    "ethylcellosolve,source\n";

// Makes the parent folder first, because data/tarvesko need not exist yet in a fresh scratch
// folder. The bytes are on disk when this returns, since the QFile closes as it goes out of scope.
// A failed QVERIFY leaves just this function: the failure is recorded, but the calling test goes
// on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

}  // namespace

// Drives the materials window by clicking and typing into widgets found by object name, then
// compares what the table shows with the exact bytes of the CSV at path_. init() deletes that CSV
// and opens a new window before each test, so no test depends on entries saved by another. Message
// boxes are answered through answers_, which also keeps their texts. The last two tests drop
// window_ and reach the same file through a Form1 of their own.
class MaterialsTest : public QObject {
    Q_OBJECT

  private:
    // Created once in initTestCase() and shared by the whole run; init() removes just the CSV, so
    // other files written under home stay for later tests.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<MessageAnswers> answers_;
    std::unique_ptr<MaterialsWindow> window_;
    QString path_;

    QTableWidget* table() const { return findControl<QTableWidget>(*window_, "BrandTable"); }
    QPushButton* button(const char* name) const {
        return findControl<QPushButton>(*window_, QString::fromLatin1(name));
    }
    // Looks through hidden rows too, so an active filter does not change the answer. The text must
    // match exactly; -1 means the brand is not in the list, which the deletion and renaming checks
    // rely on.
    int rowOf(const QString& brand) const {
        for (int i = 0; i < table()->rowCount(); ++i)
            if (table()->item(i, 0)->text() == brand) return i;
        return -1;
    }
    // A missing brand gives a null string rather than a null item dereference, so a comparison
    // with an expected source fails in the ordinary way.
    QString sourceShown(const QString& brand) const {
        const int row = rowOf(brand);
        return row < 0 ? QString() : table()->item(row, 3)->text();
    }
    // The buttons act on the selected row, so this comes before a click on "EditButton" or
    // "DeleteButton". As in writeAll(), a failed check here does not stop the calling test.
    void select(const QString& brand) {
        const int row = rowOf(brand);
        QVERIFY2(row >= 0, qPrintable(brand));
        table()->selectRow(row);
    }
    // Searches under window_, so it needs the fixture's own window and cannot find an editor
    // opened from Form1. With no visible editor it ends the whole test program through qFatal,
    // since the callers use the result without a null check.
    MaterialEditor* editor() const {
        auto* dialog = window_->findChild<MaterialEditor*>(QStringLiteral("MaterialEditor"));
        if (!dialog || !dialog->isVisible()) qFatal("no editor open");
        return dialog;
    }
    static QLineEdit* box(MaterialEditor* dialog, const char* name) {
        return findControl<QLineEdit>(*dialog, QString::fromLatin1(name));
    }
    static QComboBox* kindCombo(MaterialEditor* dialog) {
        return findControl<QComboBox>(*dialog, QStringLiteral("KindCombo"));
    }
    // Inside the room the editor keeps for it, under its fields.
    static QLabel* problemLabel(MaterialEditor* dialog) {
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("ProblemLabel"));
        if (!label) qFatal("the editor has no ProblemLabel");
        return label;
    }
    // Reads the dynamic property "invalid". A control on which it was never set yields an invalid
    // QVariant, which toBool() turns into false, so an untouched field counts as unmarked.
    static bool marked(const QWidget* control) { return control->property("invalid").toBool(); }
    // Types an entry into the open editor; empty texts are left as they are.
    void type(MaterialEditor* dialog, const QString& brand, const QString& kind,
              const QString& share, const QList<std::pair<const char*, QString>>& contents,
              const QString& source) {
        // Null, not empty, is what skips the brand and the kind: callers pass {} for a brand whose
        // name and kind are locked. A kind that is not in the combo gives index -1 from
        // findText(), which clears the choice.
        if (!brand.isNull()) box(dialog, "BrandText")->setText(brand);
        if (!kind.isNull()) kindCombo(dialog)->setCurrentIndex(kindCombo(dialog)->findText(kind));
        // The share and the source are written on each call, so "" clears them. That is how the
        // tests make a required field empty.
        box(dialog, "ShareText")->setText(share);
        // Touches just the named columns; the others keep what an earlier call typed. To empty
        // one, the caller must name it with "", as {"acetone", ""} does. The column becomes part
        // of the object name, so "xylene" reaches ContentText_xylene.
        for (const auto& [column, value] : contents)
            box(dialog, (QByteArray("ContentText_") + column).constData())->setText(value);
        box(dialog, "SourceText")->setText(source);
    }
    // Saves the open editor; true when it closed.
    bool saveEditor() {
        // A QPointer, because the editor may be deleted once it closes: it then turns null, and
        // the test after the wait does not touch a dead dialog.
        QPointer<MaterialEditor> dialog = editor();
        QTest::mouseClick(findControl<QPushButton>(*dialog, QStringLiteral("SaveButton")),
                          Qt::LeftButton);
        // Lets queued events run, a deferred deletion among them, so that the next editor() call
        // does not meet the dialog just closed. An editor still visible after this means that the
        // save was refused.
        QTest::qWait(20);
        return !dialog || !dialog->isVisible();
    }

  private slots:
    // Runs once, before the first window exists, so that paths worked out from these variables
    // already point into the scratch folder.
    void initTestCase() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        // The file dialogs start at home and keep their history under the configuration folder:
        // both in the scratch folder, never the user's own.
        qputenv("HOME", folder_->filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", folder_->filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", folder_->filePath(QStringLiteral("data")).toUtf8());
        QDir().mkpath(folder_->filePath(QStringLiteral("home")));
    }
    void init() {
        // Lies under the folder that XDG_DATA_HOME names. Removing the file puts the list back to
        // the built-in brands; on the first test there is nothing to remove, and the result is
        // ignored.
        path_ = folder_->filePath(QStringLiteral("data/tarvesko/materials.csv"));
        QFile::remove(path_);
        // In place before the window is built, so a message box shown during construction would
        // already be answered. cleanup() takes them down in the reverse order for the same reason.
        answers_ = std::make_unique<MessageAnswers>();
        window_ = std::make_unique<MaterialsWindow>(path_.toStdString());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() {
        window_.reset();
        answers_.reset();
    }

    void listsEveryBrandWithItsOrigin() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Справочник материалов"));
        QCOMPARE(table()->rowCount(), 181);
        QCOMPARE(sourceShown("НЦ-11"), QStringLiteral("Методика, табл. 1"));
        QCOMPARE(sourceShown("ПФ-115"), QStringLiteral("нет данных"));
        QVERIFY(findControl<QLabel>(*window_, "FileLabel")->text().contains(path_));
        QVERIFY(!findControl<QLabel>(*window_, "ProblemLabel")->isVisible());
        // A brand with data from the method is fixed: neither changed nor deleted. One without
        // data can be filled in, but there is nothing to delete until it has been.
        select("НЦ-11");
        QVERIFY(!button("EditButton")->isEnabled());
        QVERIFY(!button("DeleteButton")->isEnabled());
        select("ПФ-115");
        QVERIFY(button("EditButton")->isEnabled());
        QCOMPARE(button("EditButton")->text(), QStringLiteral("Заполнить…"));
        QVERIFY(!button("DeleteButton")->isEnabled());
    }

    void filterFindsABrandByAnyPart() {
        QLineEdit* filter = findControl<QLineEdit>(*window_, "FilterText");
        // The filter hides rows and does not remove them, so rowCount() stays the same and the
        // hidden flag has to be asked. Brands come out in table order, which the comparisons
        // expect.
        const auto shown = [this] {
            QStringList brands;
            for (int i = 0; i < table()->rowCount(); ++i)
                if (!table()->isRowHidden(i)) brands.append(table()->item(i, 0)->text());
            return brands;
        };
        QTest::keyClicks(filter, QStringLiteral("115"));
        QCOMPARE(shown(), (QStringList{"МЛ-1156", "ПФ-115"}));
        // Either alphabet's look-alike letters, either case.
        filter->setText(QStringLiteral("xc-01"));
        QCOMPARE(shown(), (QStringList{"XC-010"}));
        filter->clear();
        QCOMPARE(shown().size(), 181);
    }

    // The user's path through the window: fill a brand, add one, change it, delete both.
    void fillAddChangeAndDelete() {
        // Counts saves over the whole path. The total of 5 at the end is the fill, the addition,
        // the change and the two confirmed deletions; the deletion answered with No adds nothing.
        QSignalSpy saved(window_.get(), &MaterialsWindow::materialsSaved);
        select("ПФ-115");
        QTest::mouseClick(button("EditButton"), Qt::LeftButton);
        MaterialEditor* fill = editor();
        QVERIFY(box(fill, "BrandText")->isReadOnly());
        QCOMPARE(box(fill, "BrandText")->text(), QStringLiteral("ПФ-115"));
        QCOMPARE(kindCombo(fill)->currentText(), QStringLiteral("эмаль"));
        QVERIFY(!kindCombo(fill)->isEnabled());
        // The share is typed with a comma and must reach the file as 45.5. The contents add up to
        // 30 + 20 = 50, which brings a remark under the fields but does not prevent saving. The
        // comma inside the source is there to make the writer put that field in quotes.
        type(fill, {}, {}, "45,5", {{"xylene", "30"}, {"white_spirit", "20"}},
             "Тестовые данные, разд. 3");
        const QString sum = findControl<QLabel>(*fill, "SumLabel")->text();
        QVERIFY2(sum.startsWith("Сумма: 50 %") && sum.contains("меньше 100"), qPrintable(sum));
        QVERIFY(saveEditor());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(fileBytes(path_),
                 kHeader + "ПФ-115,эмаль,45.5,,,20,,30,,,,,,,,,\"Тестовые данные, разд. 3\"\n");
        QCOMPARE(sourceShown("ПФ-115"), QStringLiteral("Тестовые данные, разд. 3"));
        QVERIFY(button("DeleteButton")->isEnabled());

        QTest::mouseClick(button("AddButton"), Qt::LeftButton);
        type(editor(), "Тестовая эмаль (ТУ тест)", "эмаль", "40", {{"toluene", "100"}},
             "Тестовые данные");
        QVERIFY(saveEditor());
        // One more than the 181 built-in brands. Filling ПФ-115 added no row, because that brand
        // was already listed.
        QCOMPARE(table()->rowCount(), 182);

        select("Тестовая эмаль (ТУ тест)");
        QTest::mouseClick(button("EditButton"), Qt::LeftButton);
        QCOMPARE(box(editor(), "ShareText")->text(), QStringLiteral("40"));
        // A new name typed into an existing entry must replace its line, not add a second one: the
        // file still holds two entries and the old name is gone from the table.
        box(editor(), "BrandText")->setText(QStringLiteral("Тестовая эмаль 2"));
        QVERIFY(saveEditor());
        QCOMPARE(fileBytes(path_),
                 kHeader +
                     "ПФ-115,эмаль,45.5,,,20,,30,,,,,,,,,\"Тестовые данные, разд. 3\"\n"
                     "Тестовая эмаль 2,эмаль,40,,,,,,,,,,,,100,,Тестовые данные\n");
        QCOMPARE(rowOf("Тестовая эмаль (ТУ тест)"), -1);

        select("Тестовая эмаль 2");
        // Answers are queued before the click, since the question comes up while the click is
        // being handled. No must leave the row where it was.
        answers_->queued = {{QMessageBox::No, {}}};
        QTest::mouseClick(button("DeleteButton"), Qt::LeftButton);
        QVERIFY(rowOf("Тестовая эмаль 2") >= 0);
        // One Yes for each of the two deletions that follow. The added brand disappears from the
        // list, while ПФ-115 is built in, so it stays and goes back to having no data.
        answers_->queued = {{QMessageBox::Yes, {}}, {QMessageBox::Yes, {}}};
        QTest::mouseClick(button("DeleteButton"), Qt::LeftButton);
        QCOMPARE(rowOf("Тестовая эмаль 2"), -1);
        select("ПФ-115");
        QTest::mouseClick(button("DeleteButton"), Qt::LeftButton);
        QVERIFY(answers_->texts.last().contains("останется без данных"));
        QCOMPARE(sourceShown("ПФ-115"), QStringLiteral("нет данных"));
        // Deleting the last entry leaves a file with just the header; the file itself is not
        // removed.
        QCOMPARE(fileBytes(path_), kHeader);
        QCOMPARE(saved.count(), 5);
    }

    // The user aims at a field while problem lines come and go: no field moves meanwhile.
    void editorFieldsStayWhereTheyAre() {
        select("ПФ-115");
        QTest::mouseClick(button("EditButton"), Qt::LeftButton);
        MaterialEditor* fill = editor();
        // Positions are taken relative to the dialog, so moving the window on screen would not
        // count as a change. The list follows the order of findChildren(), which stays the same as
        // long as no line edit is added or removed.
        const auto places = [fill] {
            QList<QRect> rects;
            for (const QLineEdit* box : fill->findChildren<QLineEdit*>())
                rects.append(QRect(box->mapTo(fill, QPoint(0, 0)), box->size()));
            return rects;
        };
        const QList<QRect> before = places();
        const QSize size = fill->size();
        // Several faults at once, to fill the problem text: a share over 100, a content that is
        // not a number, a negative one and an empty source. The refused save keeps the same editor
        // open, so the fill pointer stays usable.
        type(fill, {}, {}, "150", {{"acetone", "abc"}, {"xylene", "-1"}}, "");
        QVERIFY(!saveEditor());
        QVERIFY(!problemLabel(fill)->text().isEmpty());
        QCOMPARE(places(), before);
        QCOMPARE(fill->size(), size);
        // The problem text must empty as the fields are corrected, without another press of the
        // save button. Acetone has to be cleared by name, or "abc" would remain in it.
        type(fill, {}, {}, "45", {{"acetone", ""}, {"xylene", "50"}}, "Тестовые данные");
        QVERIFY(problemLabel(fill)->text().isEmpty());
        QCOMPARE(places(), before);
    }

    // The list writes f_p with the separator every other number on screen has.
    void sharesShowTheUsersSeparator() {
        // Column 2 holds the share. An empty result stands for a brand with no share as well as
        // for one that is not listed.
        const auto shareOf = [this](const QString& brand) {
            const int row = rowOf(brand);
            return row < 0 ? QString() : table()->item(row, 2)->text();
        };
        QCOMPARE(shareOf("НЦ-0135"), QStringLiteral("63"));
        QCOMPARE(shareOf("НЦ-11"), QStringLiteral("74.5"));
        // The separator is a constructor argument, so a second window is needed to see the comma.
        // It is built before the assignment destroys the first one. 74.5 becomes 74,5, while a
        // whole share such as 63 has no separator to change.
        window_ = std::make_unique<MaterialsWindow>(path_.toStdString(), nullptr, ',');
        window_->show();
        QCOMPARE(shareOf("НЦ-11"), QStringLiteral("74,5"));
        QCOMPARE(shareOf("ПФ-115"), QString());
    }

    // Invalid input is marked field by field, told in Russian, and nothing is saved until the
    // entry is valid; the marks go as the fields are mended.
    void invalidInputIsMarkedAndKeptUnsaved() {
        QTest::mouseClick(button("AddButton"), Qt::LeftButton);
        MaterialEditor* add = editor();
        // Each argument breaks a rule of its own: a brand the method already covers, no kind
        // chosen, a share over 100, a content with two commas and no source. Xylene is left alone
        // to show that an empty content is not a fault.
        type(add, "НЦ-11", {}, "150", {{"acetone", "7,5,1"}}, "");
        QVERIFY(!saveEditor());
        QVERIFY(marked(box(add, "BrandText")));
        QVERIFY(marked(kindCombo(add)));
        QVERIFY(marked(box(add, "ShareText")));
        QVERIFY(marked(box(add, "ContentText_acetone")));
        QVERIFY(marked(box(add, "SourceText")));
        QVERIFY(!marked(box(add, "ContentText_xylene")));
        const QString problem = problemLabel(add)->text();
        QVERIFY2(problem.contains("Марка: у марки «НЦ-11» есть данные методики") &&
                     problem.contains("под своим названием") &&
                     problem.contains("Доля летучей части f_p: ") &&
                     problem.contains("1401 Ацетон: «7,5,1» не число"),
                 qPrintable(problem));
        // The file did not exist before, so its absence shows that the refused save wrote nothing,
        // not even a header.
        QVERIFY(!QFile::exists(path_));

        type(add, "Тестовый растворитель", "растворитель", "", {{"acetone", "100"}},
             "Тестовые данные");
        QVERIFY(marked(box(add, "ShareText")));  // empty: a thinner's f_p is still wanted
        box(add, "ShareText")->setText(QStringLiteral("100"));
        QVERIFY(!marked(box(add, "BrandText")));
        QVERIFY(!marked(box(add, "ShareText")));
        QVERIFY(problemLabel(add)->text().isEmpty());
        QVERIFY(saveEditor());
        QVERIFY(fileBytes(path_).contains("Тестовый растворитель,растворитель,100,,,,100,"));

        // A brand the user already has is changed through its own entry.
        QTest::mouseClick(button("AddButton"), Qt::LeftButton);
        // The values themselves were accepted a moment ago; what is refused here is adding the
        // same brand a second time.
        type(editor(), "Тестовый растворитель", "растворитель", "100", {}, "Тестовые данные");
        QVERIFY(!saveEditor());
        QVERIFY(marked(box(editor(), "BrandText")));
        QTest::mouseClick(findControl<QPushButton>(*editor(), "CancelButton"), Qt::LeftButton);
    }

    // A file with faults is shown with them and never written; the window offers its folder.
    void aFaultyFileIsNeverOverwritten() {
        const QByteArray faulty = kHeader +
                                  "Т-1,эмаль,45,,,,,100,,,,,,,,,Тестовые данные\n"
                                  "Т-2,эмаль,145,,,,,100,,,,,,,,,Тестовые данные\n";
        writeAll(path_, faulty);
        // The window read its data in init(), before this file was written, so it has to be told
        // to read again.
        window_->reload();
        const QLabel* problem = findControl<QLabel>(*window_, "ProblemLabel");
        QVERIFY(problem->isVisible());
        QVERIFY(problem->text().contains(path_ + ":3: поле volatile_share"));
        QCOMPARE(sourceShown("Т-1"), QStringLiteral("Тестовые данные"));

        // Stands in before the save is tried, so the folder request is recorded and no file
        // manager opens.
        RecordingOpenDocumentService desktop;
        QTest::mouseClick(button("AddButton"), Qt::LeftButton);
        type(editor(), "Т-3", "лак", "45", {}, "Тестовые данные");
        // This button has its own caption and no standard code, so it is chosen by its text, with
        // NoButton in the other field.
        answers_->queued = {{QMessageBox::NoButton, QStringLiteral("Открыть папку")}};
        QVERIFY(!saveEditor());
        QCOMPARE(answers_->texts.size(), 1);
        QVERIFY(answers_->texts[0].contains(path_ + ":3:"));
        QCOMPARE(desktop.opened,
                 QStringList{QUrl::fromLocalFile(QFileInfo(path_).path()).toString()});
        QCOMPARE(fileBytes(path_), faulty);
        QCOMPARE(box(editor(), "BrandText")->text(), QStringLiteral("Т-3"));  // nothing lost
        QTest::mouseClick(findControl<QPushButton>(*editor(), "CancelButton"), Qt::LeftButton);
    }

    void importShowsItsLinesAndAddsOnlyWhenConfirmed() {
        // A table as an office program may write it: semicolons between fields, a decimal comma in
        // 45,5, CRLF line ends and, after the conversion below, Windows-1251 text. The three rows
        // are one good entry, one brand the method already covers and one with no share.
        const QByteArray table = QByteArray(kHeader).replace(',', ';') +
                                 "Т-1;эмаль;45,5;;;;;40;;;;;;;60;;Тестовые данные\r\n"
                                 "НЦ-11;эмаль;45;;;;;100;;;;;;;;;Тестовые данные\r\n"
                                 "Т-2;эмаль;;;;;;100;;;;;;;;;Тестовые данные\r\n";
        const std::string cp1251 = utf8ToWindows1251(table.toStdString());
        const QString file = folder_->filePath(QStringLiteral("home/office.csv"));
        writeAll(file, QByteArray::fromStdString(cp1251));
        // Cancels on the first round and confirms on the second, with the same file. Whether the
        // CSV exists afterwards must equal the choice, which shows that the preview alone writes
        // nothing.
        for (bool confirm : {false, true}) {
            QTest::mouseClick(button("ImportButton"), Qt::LeftButton);
            auto* choose = window_->findChild<QFileDialog*>(QStringLiteral("ImportFileDialog"));
            QVERIFY(choose);
            choose->selectFile(file);
            // QFileDialog declares accept() protected while QDialog has it public, hence the cast.
            // The call is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(choose)->accept();  // as its Open button does
            QTest::qWait(20);
            auto* preview = window_->findChild<ImportDialog*>(QStringLiteral("ImportDialog"));
            QVERIFY(preview && preview->isVisible());
            const QTableWidget* lines = findControl<QTableWidget>(*preview, "LineTable");
            QCOMPARE(lines->rowCount(), 3);
            QCOMPARE(lines->item(0, 1)->text(), QStringLiteral("Т-1"));
            QCOMPARE(lines->item(0, 2)->text(), QStringLiteral("будет добавлена"));
            QCOMPARE(lines->item(1, 1)->text(), QStringLiteral("НЦ-11"));
            QVERIFY(lines->item(1, 2)->text().startsWith("не принята: Марка: у марки «НЦ-11»"));
            QVERIFY(lines->item(2, 2)->text().startsWith("не принята: Доля летучей части f_p"));
            QPushButton* add = findControl<QPushButton>(*preview, "ConfirmButton");
            // Counts the lines that will be added, not the lines read: one of three here.
            QCOMPARE(add->text(), QStringLiteral("Добавить (1)"));
            QTest::mouseClick(confirm ? add : findControl<QPushButton>(*preview, "CancelButton"),
                              Qt::LeftButton);
            QTest::qWait(20);
            QCOMPARE(QFile::exists(path_), confirm);
        }
        // Whatever the imported file looked like, the entry is stored in the usual form: commas
        // between fields, 45.5 with a point, a plain newline and UTF-8.
        QCOMPARE(fileBytes(path_), kHeader + "Т-1,эмаль,45.5,,,,,40,,,,,,,60,,Тестовые данные\n");
        QCOMPARE(sourceShown("Т-1"), QStringLiteral("Тестовые данные"));

        const QString exported = folder_->filePath(QStringLiteral("home/export.csv"));
        QTest::mouseClick(button("ExportButton"), Qt::LeftButton);
        auto* save = window_->findChild<QFileDialog*>(QStringLiteral("ExportFileDialog"));
        QVERIFY(save);
        save->selectFile(exported);
        static_cast<QDialog*>(save)->accept();
        QTest::qWait(20);
        // The export is the saved file byte for byte behind a UTF-8 byte order mark, which the
        // saved file itself does not have.
        QCOMPARE(fileBytes(exported), "\xEF\xBB\xBF" + fileBytes(path_));
        QCOMPARE(answers_->texts, QStringList());
    }

    // The whole road: passport values typed into the window give the full report in the
    // same session, and an added brand is in the brand list at once.
    void theMainWindowRunsWhatWasSaved() {
        // Leaves the form's materials window as the one working on the file. From here on table(),
        // button(), select() and editor() must not be called, since they dereference window_;
        // type() is fine because it takes the dialog as an argument.
        window_.reset();
        // Declared before the form, so it is destroyed after it and the report folder outlives the
        // window that writes there.
        QTemporaryDir reports;
        Form1 form(temporaryRunSetup(reports), std::make_unique<RecordingReportWindows>(),
                   path_.toStdString());
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::mouseClick(findControl<QPushButton>(form, "Command2"), Qt::LeftButton);
        auto* materials = form.findChild<MaterialsWindow*>();
        QVERIFY(materials && materials->isVisible());
        auto* list = materials->findChild<QTableWidget*>(QStringLiteral("BrandTable"));
        for (int i = 0; i < list->rowCount(); ++i)
            if (list->item(i, 0)->text() == QStringLiteral("ПФ-115")) list->selectRow(i);
        QTest::mouseClick(findControl<QPushButton>(*materials, "EditButton"), Qt::LeftButton);
        auto* fill = materials->findChild<MaterialEditor*>();
        QVERIFY(fill);
        type(fill, {}, {}, "45", {{"xylene", "30"}, {"white_spirit", "20"}},
             "Тестовые данные <паспорт>");
        QTest::mouseClick(findControl<QPushButton>(*fill, "SaveButton"), Qt::LeftButton);
        QTest::qWait(20);
        QTest::mouseClick(findControl<QPushButton>(*materials, "AddButton"), Qt::LeftButton);
        // Takes the newest editor, in case the one used for ПФ-115 is still among the children.
        auto* add = materials->findChildren<MaterialEditor*>().last();
        type(add, "Тестовый лак", "лак", "40", {{"toluene", "100"}}, "Тестовые данные");
        QTest::mouseClick(findControl<QPushButton>(*add, "SaveButton"), Qt::LeftButton);
        QTest::qWait(20);
        materials->close();

        auto* brands = findControl<QComboBox>(form, "Combo1");
        // The form was built before the brand was saved, so finding it here shows that the combo
        // was refreshed while the form stayed open.
        QVERIFY(brands->findText(QStringLiteral("Тестовый лак")) >= 0);
        brands->setCurrentIndex(brands->findText(QStringLiteral("ПФ-115")));
        auto* methods = findControl<QComboBox>(form, "Combo2");
        methods->setCurrentIndex(methods->findText(QStringLiteral("Пневматический")));
        QTest::mouseClick(findControl<QPushButton>(form, "Command1"), Qt::LeftButton);
        QCOMPARE(answers_->texts, QStringList());
        QCOMPARE(findControl<QLineEdit>(form, "Text5")->text(), QStringLiteral("2.61"));
        // The report is written in Windows-1251, so it is converted before the search for UTF-8
        // literals. The angle brackets typed into the source must come out as &lt; and &gt;, or
        // they would be read as a tag.
        const std::string report = windows1251ToUtf8(
            fileBytes(reports.filePath(QStringLiteral("tarvesko.htm"))).toStdString());
        QVERIFY(report.find("Состав принят по данным пользователя: Тестовые данные &lt;паспорт&gt;"
                            "<br>") != std::string::npos);
        QVERIFY(report.find("<TR><TD>0616<TD>Ксилол<TD>30") != std::string::npos);
    }

    // A faulty file at the start is told once, however many runs follow.
    void theMainWindowTellsAFaultyFileOnce() {
        window_.reset();
        writeAll(path_, kHeader + "Т-2,эмаль,145,,,,,100,,,,,,,,,Тестовые данные\n");
        QTemporaryDir reports;
        Form1 form(temporaryRunSetup(reports), std::make_unique<RecordingReportWindows>(),
                   path_.toStdString());
        form.show();
        // Waits for the message instead of expecting it at once, since it may come after show()
        // has returned. It must be there before the runs start, so that the final count covers the
        // start as well as both runs.
        QTRY_COMPARE(answers_->texts.size(), 1);
        QVERIFY(answers_->texts[0].contains(path_ + ":2: поле volatile_share"));
        QTest::mouseClick(findControl<QPushButton>(form, "Command1"), Qt::LeftButton);
        QTest::mouseClick(findControl<QPushButton>(form, "Command1"), Qt::LeftButton);
        // Counts just the messages about faults in the file; the two runs may show other messages,
        // which do not matter here.
        QCOMPARE(answers_->texts.filter(QStringLiteral("есть ошибки")).size(), 1);
    }
};

TARVESKO_UI_TEST_MAIN(MaterialsTest)
#include "tst_materials.moc"
