// SPDX-License-Identifier: MIT
#include "ui/hyperlink/anchor.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVariantMap>

#include "desktop/settings.h"
#include "ui/common/open_document_service.h"
#include "ui/common/qt_text.h"
#include "ui/common/twips.h"
#include "ui/hyperlink/property_bag.h"

namespace tarvesko {
namespace {

// Shows a link through one child label, which itself holds the caption, the font and the colours;
// only the target and the character set are kept beside it. The setters for font and caption
// change the label, announce the change and then fit the control to it. A left click reaches the
// label first, and the event filter hands it on to the Click signal and then to the open-document
// service. The names below are the keys of the saved data, and three of them also go out with
// propertyChanged.
const QString kEnabled = QStringLiteral("Enabled");
const QString kFont = QStringLiteral("Font");
const QString kCaption = QStringLiteral("Caption");
const QString kHRef = QStringLiteral("HRef");

QFont designFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    font.setUnderline(true);
    return font;
}

QVariantMap fontValue(const QFont& font, int charset) {
    return {{"faceName", font.family()},
            {"size", font.pointSizeF()},
            {"weight", int(font.weight())},
            {"italic", font.italic()},
            {"underline", font.underline()},
            {"strikethrough", font.strikeOut()},
            {"charset", charset}};
}

// Keys missing from the map keep the fallback's value: a map holding only "size" 8.25 changes the
// size and nothing else.
QFont fontOf(const QVariantMap& value, const QFont& fallback) {
    QFont font = fallback;
    if (value.contains("faceName")) font.setFamily(value["faceName"].toString());
    if (value.contains("size")) font.setPointSizeF(value["size"].toDouble());
    if (value.contains("weight")) font.setWeight(QFont::Weight(value["weight"].toInt()));
    font.setItalic(value.value("italic", font.italic()).toBool());
    font.setUnderline(value.value("underline", font.underline()).toBool());
    font.setStrikeOut(value.value("strikethrough", font.strikeOut()).toBool());
    return font;
}

}  // namespace

Anchor::Anchor(QWidget* container) : QWidget(container), lblAnchor_(new QLabel(this)) {
    lblAnchor_->setObjectName(QStringLiteral("lblAnchor"));
    lblAnchor_->setTextFormat(Qt::PlainText);
    lblAnchor_->setFont(designFont());
    lblAnchor_->setAutoFillBackground(true);
    QPalette look = lblAnchor_->palette();
    look.setColor(QPalette::WindowText, QColor(0, 0, 255));
    // A link made by createFromSaved keeps this button colour until the container's palette
    // changes; createNew replaces it with the container's at once.
    look.setColor(QPalette::Window, look.color(QPalette::Button));
    lblAnchor_->setPalette(look);
    lblAnchor_->setGeometry(twipRect(120, 120, 1368, 192));
    lblAnchor_->setText(qtText(settings::kAnchorDefaultCaption));
    lblAnchor_->adjustSize();
    lblAnchor_->installEventFilter(this);
    // A starting size of 110 by 33 pixels (1650 / 15, 495 / 15); the first resize event replaces
    // it with the label's size.
    resize(twipSize(1650, 495));
    if (container) container->installEventFilter(this);
}

// The container owns the control as its Qt parent; with a null container the caller has to delete
// it.
Anchor* Anchor::createNew(QWidget* container) {
    auto* anchor = new Anchor(container);
    anchor->takeAmbientBackColor();
    return anchor;
}

Anchor* Anchor::createFromSaved(QWidget* container, const PropertyBag& saved) {
    auto* anchor = new Anchor(container);
    anchor->readProperties(saved);
    return anchor;
}

const QFont& Anchor::Font() const { return lblAnchor_->font(); }

void Anchor::setFont(const QFont& New_Font) {
    lblAnchor_->setFont(New_Font);
    lblAnchor_->adjustSize();
    // Handlers run before the control is fitted, so they read the new font but still see the
    // control's old size.
    emit propertyChanged(kFont);
    layoutToLabel();
}

void Anchor::Refresh() { lblAnchor_->repaint(); }

void Anchor::setHRef(const QString& New_HRef) {
    href_ = New_HRef;
    emit propertyChanged(kHRef);
}

QString Anchor::Caption() const { return lblAnchor_->text(); }

void Anchor::setCaption(const QString& New_Caption) {
    lblAnchor_->setText(New_Caption);
    lblAnchor_->adjustSize();
    emit propertyChanged(kCaption);
    layoutToLabel();
}

// A key left out stands for its default, so each condition must match the default in
// readProperties. An omitted font therefore follows whatever font the container has when the data
// is read.
void Anchor::writeProperties(PropertyBag& saved) const {
    if (!isEnabled()) saved.write(kEnabled, false);
    if (Font() != ambientFont()) saved.write(kFont, fontValue(Font(), charset_));
    if (Caption() != qtText(settings::kAnchorDefaultCaption)) saved.write(kCaption, Caption());
    if (!href_.isEmpty()) saved.write(kHRef, href_);
}

// Sets the label directly instead of through the setters, so that loading does not raise
// propertyChanged and mark the data just read as out of date.
void Anchor::readProperties(const PropertyBag& saved) {
    setEnabled(saved.read(kEnabled, true).toBool());
    if (saved.contains(kFont)) {
        const QVariantMap value = saved.read(kFont, {}).toMap();
        lblAnchor_->setFont(fontOf(value, ambientFont()));
        charset_ = value.value("charset", charset_).toInt();
    } else {
        lblAnchor_->setFont(ambientFont());
    }
    lblAnchor_->setText(saved.read(kCaption, qtText(settings::kAnchorDefaultCaption)).toString());
    lblAnchor_->adjustSize();
    href_ = saved.read(kHRef, QString()).toString();
}

void Anchor::ambientPropertyChanged(const QString& name) {
    if (name == QLatin1String("BackColor")) takeAmbientBackColor();
}

void Anchor::takeAmbientBackColor() {
    const QWidget* container = parentWidget();
    if (!container) return;
    QPalette look = lblAnchor_->palette();
    look.setColor(QPalette::Window, container->palette().color(container->backgroundRole()));
    lblAnchor_->setPalette(look);
}

QFont Anchor::ambientFont() const {
    return parentWidget() ? parentWidget()->font() : QWidget::font();
}

// A size given from outside does not last: the main window asks for 90 by 13 pixels (1350 / 15,
// 195 / 15), but only the position stays.
void Anchor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutToLabel();
}

void Anchor::layoutToLabel() {
    lblAnchor_->move(0, 0);
    // When called from resizeEvent this can raise one more resize event; that one finds the size
    // already equal, which ends the recursion.
    resize(lblAnchor_->size());
}

bool Anchor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::PaletteChange) {
        ambientPropertyChanged(QStringLiteral("BackColor"));
    } else if (watched == lblAnchor_ && event->type() == QEvent::MouseButtonRelease) {
        // Filters see the mouse even on a disabled control, which must take no clicks. The
        // release belongs to the press that grabbed the mouse on the label, so a label without
        // text (and without area) can still be clicked.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && isEnabled()) handleClick();
    }
    // The base class returns false, so the label and the container still handle the event
    // themselves.
    return QWidget::eventFilter(watched, event);
}

void Anchor::handleClick() {
    bool cancel = false;
    // The flag is a local passed by reference, so a handler has to be connected directly and set
    // it before emit returns.
    emit Click(cancel);
    if (cancel) return;
    openLink(href_.isEmpty() ? Caption() : href_);
}

// Takes the target by value, so the prefix goes on a copy and the stored address stays as it was
// set.
void Anchor::openLink(QString target) {
    if (target.contains(QLatin1Char('@'))) target.prepend(QStringLiteral("mailto:"));
    openDocumentService().open(target);
}

}  // namespace tarvesko
