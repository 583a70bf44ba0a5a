// SPDX-License-Identifier: MIT
// The main window: its state at start, keyboard handling, lists, and the run from its button.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <limits>
#include <memory>

#include "calc/material_catalogue.h"
#include "calc/messages.h"
#include "calc/method_table.h"
#include "calc/numbers.h"
#include "ui/common/qt_text.h"
#include "ui/hyperlink/anchor.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/sorted_combo_box.h"
#include "ui_test_fixture.h"
#include "window_test_base.h"

using namespace tarvesko;
using namespace tarvesko::testsupport;

namespace {

// The two texts a result box can hold instead of a number: the first until a run has been made,
// the second after a run that failed. The tests tell "no run happened" from "a run failed" by
// which one they find.
const QString kNotCalculated = qtText(messages::kNotCalculated);
const QString kInputError = qtText(messages::kInputError);

}  // namespace

// Drives the real main window through its controls and checks what the user would see. Qt Test
// calls init() and cleanup() around each test function and each data row, so every case gets a new
// window and may leave it in any state. A press of Command1 leaves its traces in three places: the
// result boxes Text5 and Text6, the messages collected by the watchdog, and the requests kept by
// the recording report windows. Tests of runs read these to tell a good run, a failed run and no
// run apart.
class Form1Test : public WindowTestBase {
    Q_OBJECT

  private:
    // Not owned: init() hands the object itself over to the main window and keeps only this
    // pointer to read the recorded requests from, so it is good only as long as that owner lives.
    RecordingReportWindows* reportWindows_ = nullptr;

    // The controls of this window's own, beside those the fixture finds.
    QCheckBox* check1() const { return findControl<QCheckBox>(*form_, "Check1"); }
    Anchor* anchor1() const { return findControl<Anchor>(*form_, "Anchor1"); }
    // The label is a child of the anchor and not of the form, so it has to be looked up in the
    // anchor.
    QLabel* linkLabel() const { return findControl<QLabel>(*anchor1(), "lblAnchor"); }
    // Selects by the exact text shown. When the text is not in the list, QVERIFY2 records the
    // failure with that text and leaves this helper before the selection is touched.
    void choose(QComboBox* list, const QString& text) {
        const int index = list->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        list->setCurrentIndex(index);
    }

  private slots:
    void init() {
        // First, since everything after it builds on what the fixture sets up; a failure here ends
        // init() before any window is made.
        QVERIFY(startTest());
        auto reportWindows = std::make_unique<RecordingReportWindows>();
        // Taken before the move below, which leaves the local unique_ptr empty.
        reportWindows_ = reportWindows.get();
        openMainWindow(scratchRunSetup(), std::move(reportWindows));
        // Without a window manager (a bare X server) nobody else activates the window.
        form_->activateWindow();
        // Focus and key tests need this: QApplication::focusWidget() is null while no window of
        // the application is active, and several tests use its result at once.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void cleanup() { endTest(); }

    // Runs on the window exactly as init() leaves it, so no control may be touched before the
    // checks.
    void startState() {
        QCOMPARE(form_->windowTitle(), QStringLiteral("Расчет выделений ЗВ при окраске и сушке"));
        QCOMPARE(form_->size(), QSize(549, 387));
        const QRect screen = form_->screen()->geometry();
        // One pixel of slack, because QRect::center() works in whole pixels and the middle of an
        // even and an odd length cannot match exactly.
        QVERIFY(qAbs(form_->frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(form_->frameGeometry().center().y() - screen.center().y()) <= 1);
        // Index -1 means that nothing is chosen, which differs from the first entry being chosen:
        // a run must be able to report a missing choice.
        QCOMPARE(combo1()->currentIndex(), -1);
        QCOMPARE(combo1()->currentText(), QString());
        QCOMPARE(combo2()->currentIndex(), -1);
        QCOMPARE(combo2()->currentText(), QString());
        QVERIFY(!combo1()->isEditable());
        QVERIFY(!combo2()->isEditable());
        for (QLineEdit* result : {textBox("Text5"), textBox("Text6")}) {
            QCOMPARE(result->text(), kNotCalculated);
            QVERIFY(!result->isEnabled());
            QVERIFY(result->isReadOnly());
        }
        QCOMPARE(QApplication::focusWidget(), textBox("Text7"));
        // The source number is selected from its first character, so that typing straight after
        // start replaces it.
        QCOMPARE(textBox("Text7")->selectedText(), qtText(CalculationInput{}.sourceNumber));
        QCOMPARE(textBox("Text7")->selectionStart(), 0);
        QVERIFY(!check1()->isChecked());
        // Both flags have to be off. Either one could let Enter in another control press the
        // button, which enterStartsNoRun checks by its effect.
        QVERIFY(!command1()->isDefault());
        QVERIFY(!command1()->autoDefault());
        QCOMPARE(command1()->text(), QStringLiteral("Рассчитать и сформировать отчет"));
        QCOMPARE(anchor1()->Caption(), qtText(settings::kContactEmail));
        QCOMPARE(findControl<QLabel>(*form_, "Label10_1")->text(), qtText(settings::kVersionLine));
    }

    // The line's font is fitted to a box of fixed size, so the test holds it from both sides: the
    // text must fit, and the next step up must not.
    void versionLineFitsItsBox() {
        const QLabel* line = findControl<QLabel>(*form_, "Label10_1");
        QCOMPARE(line->size(), QSize(257, 17));
        QVERIFY(QFontMetrics(line->font()).horizontalAdvance(line->text()) <=
                line->contentsRect().width());
        // And no smaller than it has to be: a quarter point more would not fit.
        QFont larger = line->font();
        QVERIFY(larger.pointSizeF() <= 8.25);
        // At 8.25 points the font is at its upper limit and need not fill the box, so only a
        // reduced font is tried a step larger.
        if (larger.pointSizeF() < 8.25) {
            larger.setPointSizeF(larger.pointSizeF() + 0.25);
            // Two pixels of tolerance: in a box with 257 pixels of contents, the text a quarter
            // point larger has to take at least 256.
            QVERIFY(QFontMetrics(larger).horizontalAdvance(line->text()) >
                    line->contentsRect().width() - 2);
        }
    }

    // Whatever font the desktop gives for the window's, the result boxes show the error text
    // whole; numbers that fit keep the window's font.
    void resultTextsFitTheirBoxes_data() {
        QTest::addColumn<QString>("family");
        QTest::newRow("the design font") << "Liberation Sans";
        QTest::newRow("a wider font") << "DejaVu Sans";
    }
    void resultTextsFitTheirBoxes() {
        QFETCH(QString, family);
        QFont font(family);
        font.setPointSizeF(8.25);
        // Set on the form before any run, so the boxes have to fit the error text in the font they
        // inherit from it.
        form_->setFont(font);
        // Measures the text in the box's current font against the room the style leaves inside the
        // frame. The style is asked for that room because frame widths differ between styles; the
        // 4 taken off is two pixels on each side. The last condition makes sure that the computed
        // room is not larger than the widget's own contents.
        const auto fits = [](const QLineEdit* box) {
            // The text's room: inside the frame, and two pixels clear of it on either side.
            QStyleOptionFrame frame;
            frame.initFrom(box);
            frame.rect = box->rect();
            frame.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box);
            const int room =
                box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box).width() - 4;
            return QFontMetrics(box->font()).horizontalAdvance(box->text()) <= room &&
                   room <= box->contentsRect().width();
        };
        // Nothing is chosen yet, so this run fails and puts the long error text into both boxes.
        QTest::mouseClick(command1(), Qt::LeftButton);
        for (const char* name : {"Text5", "Text6"}) {
            QLineEdit* box = textBox(name);
            QCOMPARE(box->text(), kInputError);
            QVERIFY2(fits(box), name);
        }
        // The boxes must keep their places and sizes: fitting the text may change the font only.
        QCOMPARE(textBox("Text5")->geometry(), QRect(408, 160, 121, 19));
        QCOMPARE(textBox("Text6")->geometry(), QRect(408, 216, 121, 19));
        // Drops the messages of the failed run before the good one starts.
        watchdog_->clear();
        choose(combo1(), QStringLiteral("НЦ-0135"));
        choose(combo2(), QStringLiteral("Пневматический"));
        QTest::mouseClick(command1(), Qt::LeftButton);
        QCOMPARE(textBox("Text5")->text(), QStringLiteral("2.61"));
        QVERIFY(fits(textBox("Text5")));
        // The same box held the error text a moment ago, so a font reduced for it has to be put
        // back once a short number such as 2.61 is shown.
        QCOMPARE(textBox("Text5")->font().pointSizeF(), 8.25);
        QCOMPARE(textBox("Text5")->font().family(), family);
    }

    void initialTexts_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rightAligned");
        // The initial texts are the inputs of a run as constructed.
        const CalculationInput initial;
        // Takes the expected text from the CalculationInput above, so changed defaults need no
        // change here; only the alignment is stated by hand. The source number is the one text
        // aligned to the left.
        const auto row = [](const char* name, const char* control, const std::string& text,
                            bool rightAligned) {
            QTest::newRow(name) << QString::fromLatin1(control) << qtText(text) << rightAligned;
        };
        row("Text7 source number", "Text7", initial.sourceNumber, false);
        row("Text1 annual mass", "Text1", initial.annualMass, true);
        row("Text2 painting hours", "Text2", initial.paintingHours, true);
        row("Text3 painting minutes", "Text3", initial.paintingMinutes, true);
        row("Text8 drying hours", "Text8", initial.dryingHours, true);
        row("Text9 drying minutes", "Text9", initial.dryingMinutes, true);
        row("Text4 working days", "Text4", initial.workingDays, true);
    }
    void initialTexts() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(bool, rightAligned);
        QLineEdit* box = textBox(control);
        QVERIFY(box);
        QCOMPARE(box->text(), text);
        QCOMPARE(bool(box->alignment() & Qt::AlignRight), rightAligned);
        QCOMPARE(box->maxLength(), std::numeric_limits<int>::max());  // no limit, as in the run
        // A validator would keep odd input out of the box. The window accepts it, and the run
        // reports it, as decimalCommaEndsInAnError shows with "2,5".
        QVERIFY(!box->validator());
    }

    // The list holds 15 names for 14 presses of Tab. It ends with Text7 again to prove that the
    // focus goes round to the start. Text5 and Text6 are missing because they are disabled.
    void tabVisitsControlsInOrderSelectingEachText() {
        // The buttons added in the free room (materials, plant, add to source) come last, after
        // the layout's own controls.
        const QStringList expected = {"Text7",         "Combo1",
                                      "Combo2",        "Text1",
                                      "Text2",         "Text3",
                                      "Text8",         "Text9",
                                      "Text4",         "Check1",
                                      "Command1",      "Command2",
                                      "ProjectButton", "AddToSourceButton",
                                      "Text7"};
        // The first name is where the focus stands before any key; the loop therefore starts at 1.
        QStringList visited = {QApplication::focusWidget()->objectName()};
        for (int i = 1; i < expected.size(); ++i) {
            // Sent to whatever has the focus now, so each step starts from where the last one
            // really ended, even if that is the wrong control.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            visited.append(focused->objectName());
            if (auto* box = qobject_cast<QLineEdit*>(focused))
                QCOMPARE(box->selectedText(), box->text());
        }
        QCOMPARE(visited, expected);
    }

    void clickIntoTextBoxSelectsAll_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text7", "Text8", "Text9"})
            QTest::newRow(name) << name;
    }
    void clickIntoTextBoxSelectsAll() {
        QFETCH(QString, control);
        QLineEdit* box = textBox(control);
        // Text7 has the focus from the start. Moving it away first makes the click below one that
        // brings the focus in, as it is for the other boxes.
        if (box == textBox("Text7")) QTest::mouseClick(textBox("Text1"), Qt::LeftButton);
        // setText() leaves nothing selected, so the selection found afterwards can only come from
        // the click.
        box->setText(QStringLiteral("12 345"));
        // Near the left edge, where an ordinary click would just put the cursor between the first
        // characters.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(3, box->height() / 2));
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->selectedText(), QStringLiteral("12 345"));
        QCOMPARE(box->selectionStart(), 0);
    }

    void typingReplacesSelectedText() {
        // Cyrillic keys go in one by one: keyClicks cannot type them.
        QTest::keyClick(textBox("Text7"), Qt::Key_Tab);
        // Leaving the box and coming back by keyboard selects its text again, so the first
        // character typed replaces the old text and the others are added after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        for (QChar c : QStringLiteral("Цех №2"))
            QTest::sendKeyEvent(QTest::Click, textBox("Text7"), Qt::Key_unknown, QString(c), {});
        QCOMPARE(textBox("Text7")->text(), QStringLiteral("Цех №2"));
    }

    void brandListSortedWithDoubledBrandsAdjacent() {
        SortedComboBox* list = combo1();
        // All catalogue entries are listed, doubled brands twice: with the 12 pairs counted below,
        // 193 entries make 181 different names.
        QCOMPARE(list->count(), 193);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) shown.append(list->itemText(i));
        // Checks neighbours with the list's own comparison, where equal is allowed, since a
        // doubled brand stands next to itself.
        for (int i = 1; i < shown.size(); ++i)
            QVERIFY2(list->compare(shown[i - 1], shown[i]) <= 0,
                     qPrintable(shown[i - 1] + " / " + shown[i]));
        QStringList catalogue;
        for (std::string_view brand : MaterialCatalogue::brandList())
            catalogue.append(qtText(brand));
        // Copies of both lists are put in one plain order, so that comparing them ignores the
        // order shown but still notices a brand that is missing, added or repeated a different
        // number of times.
        QStringList sortedShown = shown, sortedCatalogue = catalogue;
        sortedShown.sort();
        sortedCatalogue.sort();
        QCOMPARE(sortedShown, sortedCatalogue);
        int doubled = 0;
        for (const QString& brand : shown) {
            if (shown.count(brand) < 2) continue;
            QCOMPARE(shown.count(brand), 2);
            // indexOf() gives the first of the two for either occurrence, so the same pair is
            // checked twice, and the second must be the very next entry.
            const qsizetype first = shown.indexOf(brand);
            QCOMPARE(shown.at(first + 1), brand);
            ++doubled;
        }
        // The loop counts each pair once per occurrence, 24 in all, hence the division by 2.
        QCOMPARE(doubled / 2, 12);
    }

    void brandCollationIgnoresCase() {
        SortedComboBox list;
        for (const char* text : {"b", "B", "a", "C", "A"})
            list.addSortedItem(QString::fromLatin1(text));
        QStringList shown;
        // Lower-cased before comparing: "a" and "A" are to stand together, but which of them comes
        // first is left open.
        for (int i = 0; i < list.count(); ++i) shown.append(list.itemText(i).toLower());
        QCOMPARE(shown, (QStringList{"a", "a", "b", "b", "c"}));
    }

    void lookAlikeKeys_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        // The keys are all Cyrillic where a look-alike exists; F has none and stays Latin.
        QTest::newRow("Latin XC") << "XC-010"
                                  << "ХС-010";
        QTest::newRow("Cyrillic ХС") << "ХС-010"
                                     << "ХС-010";
        QTest::newRow("Cyrillic lower case") << "хс-010"
                                             << "ХС-010";
        QTest::newRow("Latin lower case") << "mc-17"
                                          << "МС-17";
        // The twelve Latin capitals with a Cyrillic twin, then their small letters: the key also
        // turns everything into capitals, so both halves give the same result.
        QTest::newRow("all twelve") << "ABCEHKMOPTXY abcehkmoptxy"
                                    << "АВСЕНКМОРТХУ АВСЕНКМОРТХУ";
        // Works letter by letter: P has a twin and changes, F beside it stays, and a text already
        // in Cyrillic capitals comes out as it went in.
        QTest::newRow("no look-alike") << "PF-115 НЦ-132П"
                                       << "РF-115 НЦ-132П";
    }
    void lookAlikeKeys() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(lookAlikeKey(text), key);
    }

    void latinSpelledBrandsStandAmongTheirCyrillicKin() {
        QStringList shown;
        for (int i = 0; i < combo1()->count(); ++i) shown.append(combo1()->itemText(i));
        const qsizetype first = shown.indexOf(QStringLiteral("XC-010"));  // Latin letters
        // More than "found": an index of 0 would leave no entry before it for the mid() below, and
        // -1 would mean that the brand is not in the list.
        QVERIFY(first > 0);
        // One entry before the Latin brand and four from it on. By key, XC-010 counts as ХС-010,
        // so it follows ХВ-785 (В comes before С in Cyrillic) and XC-068 is followed by the
        // Cyrillic ХС-119. Sorted by the raw characters, the Latin brands would stand apart from
        // these.
        QCOMPARE(shown.mid(first - 1, 5), (QStringList{"ХВ-785", "XC-010", "XC-059", "XC-068",
                                                       "ХС-119"}));  // Cyrillic around
    }

    void brandListDropsDownTwentyFiveAtATime() {
        SortedComboBox* list = combo1();
        QCOMPARE(list->maxVisibleItems(), 25);
        list->showPopup();
        QAbstractItemView* view = list->view();
        // The popup is waited for, as its rows can be measured only once it is laid out and shown.
        QTRY_VERIFY(view->isVisible());
        const int rowHeight = view->visualRect(list->model()->index(0, 0)).height();
        // Guards the division below.
        QVERIFY(rowHeight > 0);
        // Whole-number division: spare pixels of less than one row do not count.
        QCOMPARE(view->viewport()->height() / rowHeight, 25);
        list->hidePopup();
    }

    void typingFindsBrandsWhateverTheLetters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("droppedDown");
        QTest::addColumn<QString>("found");
        // Each search is run twice, on the closed list and on the open one, because a different
        // widget receives the keys; six searches make twelve rows.
        for (const bool dropped : {false, true}) {
            const auto row = [dropped](const char* name, const char* typed, const char* found) {
                // The suffix keeps the row names apart, so that a failure tells which of the two
                // states it happened in.
                QTest::addRow("%s%s", name, dropped ? ", list dropped down" : "")
                    << QString::fromUtf8(typed) << dropped << QString::fromUtf8(found);
            };
            row("Cyrillic ХС finds Latin XC", "ХС", "XC-010");
            row("Latin XC", "XC", "XC-010");
            row("Latin XB finds Cyrillic ХВ", "XB", "ХВ-005");
            row("Latin lower case", "mc-1", "МС-160");
            row("Cyrillic lower case", "хс-7", "ХС-759");
            row("Latin H with Cyrillic Ц", "HЦ", "НЦ-007");
        }
    }
    void typingFindsBrandsWhateverTheLetters() {
        QFETCH(QString, typed);
        QFETCH(bool, droppedDown);
        QFETCH(QString, found);
        SortedComboBox* list = combo1();
        list->setFocus();
        // A closed list handles the keys itself; once it is dropped down, they go to the view in
        // the popup.
        QWidget* receiver = list;
        if (droppedDown) {
            list->showPopup();
            QTRY_VERIFY(list->view()->isVisible());
            receiver = list->view();
        }
        // One key after another, as typed, well within the keyboard search's interval.
        for (QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, receiver, Qt::Key_unknown, QString(c), {});
        // In an open popup typing only moves the view's current row; the combo box keeps its own
        // choice until the row is accepted. So the result is read from the widget that was typed
        // into.
        const QString current =
            droppedDown ? list->view()->currentIndex().data().toString() : list->currentText();
        QCOMPARE(current, found);
        if (droppedDown) list->hidePopup();
    }

    // Unlike the brands, the methods are not sorted: the list must repeat the rows of the method
    // table one for one. The count and the two end entries are fixed by hand, so a change of the
    // table itself is noticed too.
    void methodListInTableOrder() {
        QStringList expected;
        for (const ApplicationMethod& method : MethodTable::rows())
            expected.append(qtText(method.name));
        QStringList shown;
        for (int i = 0; i < combo2()->count(); ++i) shown.append(combo2()->itemText(i));
        QCOMPARE(shown, expected);
        QCOMPARE(shown.size(), 11);
        QCOMPARE(shown.first(), QStringLiteral("Пневматический"));
        QCOMPARE(shown.last(), QStringLiteral("Покрытие лаком деревянных изделий"));
    }

    void bareClickTellsBothMissingChoices() {
        QTest::mouseClick(command1(), Qt::LeftButton);
        // Both choices are reported in one run, brand first: a missing brand does not end the
        // checks.
        QCOMPARE(watchdog_->texts(),
                 (QStringList{"Марка краски не выбрана !!!", "Способ окраски не выбран !!!"}));
        for (const SeenMessage& message : watchdog_->messages()) {
            QCOMPARE(message.caption, qtText(settings::kApplicationTitle));
            QCOMPARE(message.icon, QMessageBox::NoIcon);
            QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        QCOMPARE(textBox("Text5")->text(), kInputError);
        QCOMPARE(textBox("Text6")->text(), kInputError);
        // Even a failed run leaves its report file behind; what it must not do is ask for a report
        // window, so no request may be recorded.
        QVERIFY(QFile::exists(reportPath()));
        QVERIFY(reportWindows_->requests.empty());
    }

    void chosenBrandAndMethodGiveResultsAndLeaveInputs() {
        choose(combo1(), QStringLiteral("НЦ-0135"));
        choose(combo2(), QStringLiteral("Пневматический"));
        QTest::mouseClick(command1(), Qt::LeftButton);
        QCOMPARE(watchdog_->texts(), QStringList());
        QCOMPARE(textBox("Text5")->text(), QStringLiteral("2.61"));
        QCOMPARE(textBox("Text6")->text(), QStringLiteral("14400"));
        QCOMPARE(textBox("Text1")->text(), qtText(CalculationInput{}.annualMass));
        // The run must not write its reading of a value back into the box: "00" stays and does not
        // become "0".
        QCOMPARE(textBox("Text3")->text(), QStringLiteral("00"));
        QCOMPARE(textBox("Text7")->text(), qtText(CalculationInput{}.sourceNumber));
        QCOMPARE(combo1()->currentText(), QStringLiteral("НЦ-0135"));
        QVERIFY(!check1()->isChecked());
        // The report window gets the file and the run's outcome, which its exports write.
        QCOMPARE(reportWindows_->requests.size(), 1u);
        const auto& request = reportWindows_->requests.front();
        // The request carries the path as bytes in the file system's encoding, so it is decoded
        // before the comparison with a QString.
        QCOMPARE(QFile::decodeName(QByteArray::fromStdString(request.path)), reportPath());
        QVERIFY(!request.contents.source);
        QCOMPARE(request.contents.runs.size(), 1u);
        const RunOutcome& run = request.contents.runs.front();
        QVERIFY(run.good());
        // The outcome holds the inputs twice, as typed and as the run used them; both are checked,
        // since whatever is done with the outcome later may draw on either.
        QCOMPARE(run.typed.brand, utf8Text(QStringLiteral("НЦ-0135")));
        QCOMPARE(run.input.method, utf8Text(QStringLiteral("Пневматический")));
        QCOMPARE(run.typed.annualMass, CalculationInput{}.annualMass);
        QCOMPARE(run.input.annualMass, std::string("470"));
        QCOMPARE(run.input.sourceNumber, CalculationInput{}.sourceNumber);
        QCOMPARE(run.typed.splitPaintingAndDrying, false);
        QCOMPARE(run.decimalSeparator, '.');
        // Compared as formatted text, which sets the number of digits and avoids an exact
        // comparison of doubles.
        QCOMPARE(formatNumber(run.result.aerosolMaxOneTime, '.'), std::string("0.02012731"));
        // One entry, the main window itself: the window was asked for once, on behalf of this
        // form.
        QCOMPARE(reportWindows_->askers, QList<QWidget*>{form_.get()});
    }

    void pastedLongTextReachesTheReportWhole() {
        // Far more than the 32767 characters a QLineEdit takes by default, so the paste would be
        // cut short if the box had kept that limit.
        const QString source(100000, u'7');
        QApplication::clipboard()->setText(source);
        QLineEdit* text7 = textBox("Text7");
        text7->selectAll();
        text7->paste();
        QCOMPARE(text7->text().size(), source.size());
        choose(combo1(), QStringLiteral("НЦ-0135"));
        choose(combo2(), QStringLiteral("Пневматический"));
        QTest::mouseClick(command1(), Qt::LeftButton);
        QCOMPARE(watchdog_->texts(), QStringList());
        QFile report(reportPath());
        QVERIFY(report.open(QIODevice::ReadOnly));
        // The text is digits only, and those are the same bytes in Latin-1, UTF-8 and the Cyrillic
        // code pages, so the search does not depend on the report's encoding.
        QVERIFY(report.readAll().contains(source.toLatin1()));
    }

    void zeroDaysMessageAfterSelectionMessages() {
        // Nothing stands before the comma and what follows it is not counted, so the days come to
        // 0. This one text therefore brings two messages, the one about the comma and then the one
        // about zero days, after those about the missing choices.
        textBox("Text4")->setText(QStringLiteral(",5"));
        QTest::mouseClick(command1(), Qt::LeftButton);
        QCOMPARE(watchdog_->texts(),
                 (QStringList{"Марка краски не выбрана !!!", "Способ окраски не выбран !!!",
                              "Дробная часть числа после запятой не учтена, вводите число через "
                              "точку !!!",
                              "Рабочих дней в году не может быть 0 !!!"}));
        QCOMPARE(textBox("Text4")->text(), QStringLiteral(",5"));
    }

    void decimalCommaEndsInAnError() {
        choose(combo1(), QStringLiteral("НЦ-0135"));
        choose(combo2(), QStringLiteral("Пневматический"));
        // Brand and method are chosen, so the comma is the only thing wrong and its message must
        // be the only one. The run still ends in an error instead of going on with 2 hours, and
        // the box keeps "2,5" for the user to correct.
        textBox("Text2")->setText(QStringLiteral("2,5"));
        QTest::mouseClick(command1(), Qt::LeftButton);
        QCOMPARE(watchdog_->texts(),
                 QStringList{"Дробная часть числа после запятой не учтена, вводите число через "
                             "точку !!!"});
        QCOMPARE(textBox("Text6")->text(), kInputError);
        QVERIFY(reportWindows_->requests.empty());
        QCOMPARE(textBox("Text2")->text(), QStringLiteral("2,5"));
    }

    void enterStartsNoRun_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"Text7", "Text1", "Text4", "Text9", "Combo2", "Check1"})
            QTest::newRow(name) << name;
    }
    void enterStartsNoRun() {
        QFETCH(QString, control);
        auto* widget = form_->findChild<QWidget*>(control, Qt::FindDirectChildrenOnly);
        widget->setFocus();
        // Return and the keypad's Enter are different keys in Qt, so both are tried.
        QTest::keyClick(widget, Qt::Key_Return);
        QTest::keyClick(widget, Qt::Key_Enter);
        // With nothing chosen, a run would show two messages and change the result boxes, so
        // either check would give it away.
        QCOMPARE(watchdog_->texts(), QStringList());
        QCOMPARE(textBox("Text5")->text(), kNotCalculated);
    }

    void spaceOnFocusedButtonRuns() {
        command1()->setFocus();
        QTest::keyClick(command1(), Qt::Key_Space);
        // The two messages about the missing brand and method, which show that the key started
        // exactly one run.
        QCOMPARE(watchdog_->texts().size(), 2);
        QCOMPARE(textBox("Text5")->text(), kInputError);
    }

    void clickOnLabel8LeavesCheck1() {
        // The caption is a label of its own beside the check box, so a click on it must not tick
        // the box as a click on a check box's own text would.
        QTest::mouseClick(findControl<QLabel>(*form_, "Label8"), Qt::LeftButton);
        QVERIFY(!check1()->isChecked());
        QTest::mouseClick(check1(), Qt::LeftButton);
        QVERIFY(check1()->isChecked());
    }

    // What a screen reader announces for a control: its accessible name.
    static QString spokenName(QWidget* control) {
        // Null when Qt has no accessible interface for the widget. The empty name returned then
        // fails the callers' checks without a crash.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }

    // Every control one can type into, choose in or tick is announced by a name, whatever it
    // holds: the brand and method lists before a choice too.
    void everyInputIsAnnouncedByName() {
        int inputs = 0;
        // Direct children only, so that parts inside a compound control are not counted as inputs
        // of their own.
        for (QWidget* child :
             form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const bool input = qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) ||
                               qobject_cast<QCheckBox*>(child) ||
                               qobject_cast<QAbstractItemView*>(child) ||
                               qobject_cast<QAbstractSpinBox*>(child);
            // The focus policy is looked at and not whether the control is enabled, so the
            // disabled result boxes Text5 and Text6 are checked as well.
            if (!input || child->focusPolicy() == Qt::NoFocus) continue;
            ++inputs;
            QVERIFY2(!spokenName(child).trimmed().isEmpty(), qPrintable(child->objectName()));
        }
        // Fixes the number so that the loop cannot pass by finding nothing; a new input on the
        // form has to be counted here.
        QCOMPARE(inputs, 12);  // nine boxes, two lists and the check box
    }

    // Each is announced by the caption the window shows for it; the two boxes of a time, hours
    // and minutes, are told apart by their description.
    void inputsAreAnnouncedByTheirCaptions_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("description");
        // Control, the label that names it, and the description. Text2 and Text3 share Label2, and
        // Text8 and Text9 share Label7, so only the description tells hours from minutes.
        const struct {
            const char* control;
            const char* caption;
            const char* description;
        } rows[] = {
            {"Text7", "Label6", ""},     {"Combo1", "Label9", ""},
            {"Combo2", "Label10_0", ""}, {"Text1", "Label1", ""},
            {"Text2", "Label2", "часы"}, {"Text3", "Label2", "минуты"},
            {"Text8", "Label7", "часы"}, {"Text9", "Label7", "минуты"},
            {"Text4", "Label3", ""},     {"Text5", "Label4", ""},
            {"Text6", "Label5", ""},     {"Check1", "Label8", ""},
        };
        for (const auto& row : rows)
            QTest::newRow(row.control)
                << row.control << row.caption << QString::fromUtf8(row.description);
    }
    void inputsAreAnnouncedByTheirCaptions() {
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(QString, description);
        QWidget* input = findControl<QWidget>(*form_, control);
        // Read from the label on the form, so the spoken name has to follow the caption really
        // shown, whatever its wording.
        const QString shown = findControl<QLabel>(*form_, caption)->text();
        QCOMPARE(spokenName(input), shown);
        QCOMPARE(QAccessible::queryAccessibleInterface(input)->text(QAccessible::Description),
                 description);
        // The window shows its design's default caption nowhere; nobody should hear it either.
        QVERIFY(!spokenName(input).contains(QStringLiteral("Check1")));
    }

    void resizingMovesNothing() {
        // Keyed by object name. A child that turns up only after the resizing has no entry, is
        // compared with an empty rectangle and so fails too.
        QHash<QString, QRect> before;
        for (QWidget* child : form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            before.insert(child->objectName(), child->geometry());
        form_->resize(1000, 760);
        // Lets the pending resize and layout events run; without this the positions might be read
        // before anything had a chance to move.
        QTest::qWait(0);
        form_->showMaximized();
        QTest::qWait(0);
        for (QWidget* child : form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QCOMPARE(child->geometry(), before.value(child->objectName()));
        // Ties the remembered positions to the design: the comparison above would also pass if
        // everything had been misplaced from the start.
        QCOMPARE(before.value("Command1"), QRect(24, 336, 513, 17));
    }

    // The buttons added to the design stand in the room that nothing else used: under the
    // results frame (the materials and the plant, of one size) and right of the version line.
    void addedButtonsTakeOnlyFreeRoom_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("place");
        QTest::newRow("materials") << "Command2"
                                   << "Справочник…" << QRect(400, 252, 137, 25);
        QTest::newRow("plant") << "ProjectButton"
                               << "Предприятие…" << QRect(400, 292, 137, 25);
        QTest::newRow("add to source") << "AddToSourceButton"
                                       << "Добавить в источник…" << QRect(412, 360, 125, 17);
    }
    void addedButtonsTakeOnlyFreeRoom() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, place);
        const QPushButton* button = findControl<QPushButton>(*form_, name);
        QCOMPARE(button->text(), text);
        QCOMPARE(button->geometry(), place);
        QVERIFY(!button->autoDefault());
        QVERIFY(form_->rect().contains(button->geometry()));
        // Leaves at least four pixels beside the text: on the button 125 pixels wide, the text may
        // take 121.
        QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(text) + 4 <= place.width(),
                 qPrintable(text));
        // The outlines are direct children as well, so a button may not cut into a frame any more
        // than into another control. Hidden children take no room and are passed over.
        for (QWidget* child : form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child != button && child->isVisible())
                QVERIFY2(!child->geometry().intersects(button->geometry()),
                         qPrintable(child->objectName()));
    }

    void controlsCarryTheirDesignNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("kind");
        // The names are what findControl() and the other tests look controls up by, so renaming
        // one in the form breaks more than its own row here.
        const struct {
            const char* name;
            const char* kind;
        } controls[] = {
            {"Text1", "QLineEdit"},      {"Text2", "QLineEdit"},
            {"Text3", "QLineEdit"},      {"Text4", "QLineEdit"},
            {"Text5", "QLineEdit"},      {"Text6", "QLineEdit"},
            {"Text7", "QLineEdit"},      {"Text8", "QLineEdit"},
            {"Text9", "QLineEdit"},      {"Combo1", "QComboBox"},
            {"Combo2", "QComboBox"},     {"Check1", "QCheckBox"},
            {"Command1", "QPushButton"}, {"Anchor1", "tarvesko::Anchor"},
            {"Label1", "QLabel"},        {"Label2", "QLabel"},
            {"Label3", "QLabel"},        {"Label4", "QLabel"},
            {"Label5", "QLabel"},        {"Label6", "QLabel"},
            {"Label7", "QLabel"},        {"Label8", "QLabel"},
            {"Label9", "QLabel"},        {"Label10_0", "QLabel"},
            {"Label10_1", "QLabel"},     {"Label11", "QLabel"},
            {"Label12", "QLabel"},
        };
        for (const auto& control : controls)
            QTest::newRow(control.name) << control.name << control.kind;
    }
    void controlsCarryTheirDesignNames() {
        QFETCH(QString, control);
        QFETCH(QString, kind);
        const QList<QWidget*> found =
            form_->findChildren<QWidget*>(control, Qt::FindDirectChildrenOnly);
        // Exactly one: with a second child of the same name, a lookup by name could return either.
        QCOMPARE(found.size(), 1);
        // inherits() also accepts derived classes, so Combo1 passes as a QComboBox although it is
        // a SortedComboBox. It compares full class names, hence the namespace in
        // "tarvesko::Anchor".
        QVERIFY2(found.first()->inherits(qPrintable(kind)),
                 found.first()->metaObject()->className());
    }

    void framesEncloseTheirControls_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("controls");
        QTest::newRow("Shape11 contact")
            << "Shape11" << QStringList{"Label11", "Label12", "Anchor1"};
        QTest::newRow("Shape5 source") << "Shape5" << QStringList{"Label6", "Text7"};
        QTest::newRow("Shape9 brand") << "Shape9" << QStringList{"Label9", "Combo1"};
        QTest::newRow("Shape10 method") << "Shape10" << QStringList{"Label10_0", "Combo2"};
        QTest::newRow("Shape1 mass") << "Shape1" << QStringList{"Label1", "Text1"};
        QTest::newRow("Shape2 painting") << "Shape2" << QStringList{"Label2", "Text2", "Text3"};
        QTest::newRow("Shape6 drying") << "Shape6" << QStringList{"Label7", "Text8", "Text9"};
        QTest::newRow("Shape3 days") << "Shape3" << QStringList{"Label3", "Text4"};
        QTest::newRow("Shape7 split") << "Shape7" << QStringList{"Check1", "Label8"};
        QTest::newRow("Shape4 results")
            << "Shape4" << QStringList{"Label4", "Text5", "Label5", "Text6"};
    }
    void framesEncloseTheirControls() {
        QFETCH(QString, frame);
        QFETCH(QStringList, controls);
        auto* outline = form_->findChild<QFrame*>(frame, Qt::FindDirectChildrenOnly);
        QVERIFY(outline);
        for (const QString& name : controls) {
            auto* control = form_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
            QVERIFY2(control, qPrintable(name));
            // Both rectangles are in the form's coordinates, since outline and control are
            // children of the same form; the control has to lie inside completely.
            QVERIFY2(outline->geometry().contains(control->geometry()), qPrintable(name));
            // Outlines lie beneath: a control is later in the stacking order.
            QVERIFY(form_->children().indexOf(outline) < form_->children().indexOf(control));
        }
    }

    void hyperlinkOpensContactMail() {
        // Has to exist before the click: it records the address that would otherwise go to the
        // desktop's mail program.
        RecordingOpenDocumentService desktop;
        QTest::mouseClick(linkLabel(), Qt::LeftButton);
        QCOMPARE(desktop.opened, QStringList{"mailto:" + qtText(settings::kContactEmail)});
        QCOMPARE(anchor1()->pos(), QPoint(104, 32));
        // The anchor is just as large as its label, so no empty area around the text belongs to
        // the link.
        QCOMPARE(anchor1()->size(), linkLabel()->size());
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included here at
// the end, after the class; without it the program would not link.
TARVESKO_UI_TEST_MAIN(Form1Test)
#include "tst_form1.moc"
