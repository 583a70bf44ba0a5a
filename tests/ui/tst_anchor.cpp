// SPDX-License-Identifier: MIT
// The hyperlink label: what a click opens, its size, its saved properties, its background.
#include <QLabel>
#include <QSignalSpy>
#include <QVariantMap>
#include <memory>

#include "ui/common/qt_text.h"
#include "ui/hyperlink/anchor.h"
#include "ui/hyperlink/property_bag.h"
#include "ui_test_fixture.h"

using namespace tarvesko;
using namespace tarvesko::testsupport;

namespace {

// The control's one label, found by its design name.
QLabel* labelOf(const Anchor* anchor) { return findControl<QLabel>(*anchor, "lblAnchor"); }

}  // namespace

// Exercises the hyperlink control by clicking its inner label, calling its setters and passing
// property bags through it. init gives a test a fresh container widget and a recorder that notes
// what would have been opened; the anchors are children of the container and go with it. New
// anchors come from createNew and restored ones from createFromSaved, and the two start with
// different fonts and backgrounds, so a test has to pick the right one.
class AnchorTest : public QObject {
    Q_OBJECT

  private:
    // Parent and owner of the anchors, and also the source of their ambient font and background.
    std::unique_ptr<QWidget> container_;
    // It is not passed to the anchors: it only has to exist while a click happens, and then lists
    // the target in `opened`.
    std::unique_ptr<RecordingOpenDocumentService> desktop_;

    // The container is shown after the anchor is created, because Qt does not show a child by
    // itself when it is added to a parent that is already visible.
    Anchor* shownNewAnchor() {
        Anchor* anchor = Anchor::createNew(container_.get());
        container_->show();
        return anchor;
    }

  private slots:
    void init() {
        container_ = std::make_unique<QWidget>();
        container_->resize(300, 100);
        desktop_ = std::make_unique<RecordingOpenDocumentService>();
    }
    // The container goes first, so the anchors are destroyed while the recorder still exists.
    void cleanup() {
        container_.reset();
        desktop_.reset();
    }

    void clickOpensTarget_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("opened");
        QTest::newRow("e-mail caption, no HRef -> mailto:caption") << "author@example.org"
                                                                   << ""
                                                                   << "mailto:author@example.org";
        QTest::newRow("web HRef without @ opened unchanged, caption ignored")
            << "author@example.org"
            << "http://www.example.org/"
            << "http://www.example.org/";
        QTest::newRow("HRef already mailto: is prefixed again") << "x"
                                                                << "mailto:a@b.org"
                                                                << "mailto:mailto:a@b.org";
        QTest::newRow("web address holding @ is prefixed too") << "x"
                                                               << "http://user@host.org/"
                                                               << "mailto:http://user@host.org/";
        QTest::newRow("empty caption and HRef -> empty target") << ""
                                                                << ""
                                                                << "";
        QTest::newRow("caption without @ opened as it is") << "Сайт автора"
                                                           << ""
                                                           << "Сайт автора";
    }
    void clickOpensTarget() {
        QFETCH(QString, caption);
        QFETCH(QString, href);
        QFETCH(QString, opened);
        Anchor* anchor = shownNewAnchor();
        anchor->setCaption(caption);
        anchor->setHRef(href);
        QTest::mouseClick(labelOf(anchor), Qt::LeftButton);
        // Comparing the whole list also proves that one click opens one target.
        QCOMPARE(desktop_->opened, QStringList{opened});
    }

    void clickRaisesEventBeforeOpening() {
        Anchor* anchor = shownNewAnchor();
        QStringList order;
        // The handler gets `cancel` by reference and runs inside the click, so the count it notes
        // is the state before the opening. It must find false there, or the anchor would start out
        // cancelled.
        connect(anchor, &Anchor::Click, this, [&](bool& cancel) {
            QCOMPARE(cancel, false);
            order.append(QStringLiteral("Click; opened so far: %1").arg(desktop_->opened.size()));
        });
        QTest::mouseClick(labelOf(anchor), Qt::LeftButton);
        QCOMPARE(order, QStringList{"Click; opened so far: 0"});
        QCOMPARE(desktop_->opened.size(), 1);
    }

    // Setting the reference to true in the handler is enough to stop the opening.
    void cancelledClickOpensNothing() {
        Anchor* anchor = shownNewAnchor();
        connect(anchor, &Anchor::Click, this, [](bool& cancel) { cancel = true; });
        QTest::mouseClick(labelOf(anchor), Qt::LeftButton);
        QVERIFY(desktop_->opened.isEmpty());
    }

    // Neither the right button nor Return on the label may open the target.
    void onlyTheLeftButtonOpens() {
        Anchor* anchor = shownNewAnchor();
        QTest::mouseClick(labelOf(anchor), Qt::RightButton);
        QTest::keyClick(labelOf(anchor), Qt::Key_Return);
        QVERIFY(desktop_->opened.isEmpty());
    }

    // The disabled state comes from the saved properties here, so this covers both its restoring
    // and its effect on the mouse.
    void disabledControlTakesNoClicks() {
        PropertyBag saved;
        saved.write("Enabled", false);
        Anchor* anchor = Anchor::createFromSaved(container_.get(), saved);
        container_->show();
        QTest::mouseClick(labelOf(anchor), Qt::LeftButton);
        QVERIFY(desktop_->opened.isEmpty());
    }

    void controlIsExactlyTheSizeOfItsText() {
        Anchor* anchor = shownNewAnchor();
        // The requested 400 by 80 is refused but the position is kept: the anchor snaps back to
        // its label's size hint. The last check of this test confirms the position is still (10,
        // 10).
        anchor->setGeometry(10, 10, 400, 80);
        QCOMPARE(anchor->size(), labelOf(anchor)->sizeHint());
        QCOMPARE(labelOf(anchor)->pos(), QPoint(0, 0));
        const QSize shortSize = anchor->size();
        anchor->setCaption(QStringLiteral("a.much.longer.address@example.org"));
        QVERIFY(anchor->width() > shortSize.width());
        QCOMPARE(anchor->size(), labelOf(anchor)->size());
        const QSize withCaption = anchor->size();
        // HRef is not displayed, so even a long one must leave the size alone.
        anchor->setHRef(QStringLiteral("http://www.example.org/a/very/long/path/"));
        QCOMPARE(anchor->size(), withCaption);
        QCOMPARE(anchor->pos(), QPoint(10, 10));
    }

    void lookAsDesigned() {
        Anchor* anchor = shownNewAnchor();
        const QLabel* label = labelOf(anchor);
        // These are the defaults of a new instance; a restored one without a saved font takes the
        // container's instead, as savedDataWithoutFontShowsAmbientFont shows.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QVERIFY(label->autoFillBackground());
        QCOMPARE(anchor->Font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(anchor->Font().pointSizeF(), 8.25);
        QVERIFY(anchor->Font().underline());
        QCOMPARE(anchor->Caption(), qtText(settings::kAnchorDefaultCaption));
        QCOMPARE(anchor->HRef(), QString());
    }

    void settersNotifyTheContainer() {
        Anchor* anchor = shownNewAnchor();
        // The spy is attached after creation, so it counts the three setters alone. Its entries
        // follow the order of the calls, and the first argument is the property's name.
        QSignalSpy changed(anchor, &Anchor::propertyChanged);
        QFont bold = anchor->Font();
        bold.setBold(true);
        anchor->setFont(bold);
        anchor->setHRef(QStringLiteral("http://example.org/"));
        anchor->setCaption(QStringLiteral("x"));
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed[0][0].toString(), QStringLiteral("Font"));
        QCOMPARE(changed[1][0].toString(), QStringLiteral("HRef"));
        QCOMPARE(changed[2][0].toString(), QStringLiteral("Caption"));
        QVERIFY(anchor->Font().bold());
    }

    void newInstanceTakesContainersBackground() {
        QPalette look = container_->palette();
        look.setColor(container_->backgroundRole(), QColor(10, 200, 30));
        // The palette has to be set before the anchor is created, because the colour is expected
        // without any later notification.
        container_->setPalette(look);
        Anchor* anchor = Anchor::createNew(container_.get());
        QCOMPARE(labelOf(anchor)->palette().color(QPalette::Window), QColor(10, 200, 30));
    }

    void savedInstanceKeepsButtonFaceUntilBackColorChanges() {
        QPalette look = container_->palette();
        look.setColor(container_->backgroundRole(), QColor(10, 200, 30));
        container_->setPalette(look);
        Anchor* anchor = Anchor::createFromSaved(container_.get(), PropertyBag());
        // The expected colour is read from the label's own palette, so the test does not depend on
        // the style in use.
        const QColor buttonFace = labelOf(anchor)->palette().color(QPalette::Button);
        QCOMPARE(labelOf(anchor)->palette().color(QPalette::Window), buttonFace);
        anchor->ambientPropertyChanged(QStringLiteral("backcolor"));  // not the exact name
        anchor->ambientPropertyChanged(QStringLiteral("Font"));
        QCOMPARE(labelOf(anchor)->palette().color(QPalette::Window), buttonFace);
        // The exact name makes the anchor fetch the container's colour, which had been set from
        // the start but not taken over.
        anchor->ambientPropertyChanged(QStringLiteral("BackColor"));
        QCOMPARE(labelOf(anchor)->palette().color(QPalette::Window), QColor(10, 200, 30));
    }

    void containersPaletteChangeIsAnAmbientBackColorChange() {
        Anchor* anchor = Anchor::createFromSaved(container_.get(), PropertyBag());
        QPalette look = container_->palette();
        look.setColor(container_->backgroundRole(), QColor(1, 2, 3));
        // Nothing calls ambientPropertyChanged here: changing the palette of the parent must reach
        // the label by itself.
        container_->setPalette(look);
        QCOMPARE(labelOf(anchor)->palette().color(QPalette::Window), QColor(1, 2, 3));
    }

    // A restored anchor with an empty bag holds only defaults, so writing it back must leave the
    // bag empty.
    void defaultsAreNotSaved() {
        Anchor* anchor = Anchor::createFromSaved(container_.get(), PropertyBag());
        PropertyBag saved;
        anchor->writeProperties(saved);
        QCOMPARE(saved.names(), QStringList());
    }

    void savedInTheFixedOrder() {
        PropertyBag original;
        // Written in another order and other letter case: the names match regardless.
        original.write("HREF", QStringLiteral("http://example.org/"));
        original.write("caption", QStringLiteral("Автор"));
        original.write("enabled", false);
        // QFont has no character set, so the value 204 can only come back below if the anchor
        // keeps it besides the font.
        original.write("FONT", QVariantMap{{"faceName", "DejaVu Serif"},
                                           {"size", 12.0},
                                           {"underline", false},
                                           {"charset", 204}});
        Anchor* anchor = Anchor::createFromSaved(container_.get(), original);
        QCOMPARE(anchor->Caption(), QStringLiteral("Автор"));
        QCOMPARE(anchor->HRef(), QStringLiteral("http://example.org/"));
        QVERIFY(!anchor->isEnabled());
        QCOMPARE(anchor->Font().family(), QStringLiteral("DejaVu Serif"));
        PropertyBag saved;
        anchor->writeProperties(saved);
        // The order of writing is the anchor's own and does not follow the bag it was read from,
        // where HRef came first.
        QCOMPARE(saved.names(), (QStringList{"Enabled", "Font", "Caption", "HRef"}));
        QCOMPARE(saved.read("Font", {}).toMap().value("charset").toInt(), 204);
        QCOMPARE(saved.read("Font", {}).toMap().value("size").toDouble(), 12.0);
    }

    void savedDataWithoutFontShowsAmbientFont() {
        QFont ambient(QStringLiteral("DejaVu Sans"));
        ambient.setPointSize(11);
        // The container's font is set before the anchor is created. With no "Font" in the bag the
        // anchor must equal it, without the underline a new instance has.
        container_->setFont(ambient);
        PropertyBag saved;
        saved.write("Caption", QStringLiteral("x@example.org"));
        Anchor* anchor = Anchor::createFromSaved(container_.get(), saved);
        QCOMPARE(anchor->Font(), ambient);
        QVERIFY(!anchor->Font().underline());
    }

    void readingSendsNoNotification() {
        // Connected only after creation, so this checks that later layout does not notify.
        PropertyBag saved;
        saved.write("Caption", QStringLiteral("x@example.org"));
        Anchor* anchor = Anchor::createFromSaved(container_.get(), saved);
        QSignalSpy changed(anchor, &Anchor::propertyChanged);
        // Showing and resizing make the anchor lay itself out again, which is no change of a
        // property.
        container_->show();
        anchor->setGeometry(0, 0, 200, 50);
        QCOMPARE(changed.size(), 0);
    }
};

// The include below brings in the meta-object code of the Q_OBJECT class defined in this .cpp;
// without it the test does not link.
TARVESKO_UI_TEST_MAIN(AnchorTest)
#include "tst_anchor.moc"
