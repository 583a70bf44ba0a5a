// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;

namespace tarvesko {

class PropertyBag;

// One line of text shown as a hyperlink: blue, underlined, exactly as large as its text. A click
// raises Click and then, unless a handler cancelled, opens HRef or, when HRef is empty, the
// caption; a target containing "@" is opened as a "mailto:" address.
class Anchor : public QWidget {
    Q_OBJECT
  public:
    // A new instance placed on a container: it takes the container's background colour.
    static Anchor* createNew(QWidget* container);
    // An instance read back from what its container saved with it.
    static Anchor* createFromSaved(QWidget* container, const PropertyBag& saved);

    // The font the link is drawn in: the label's own font object, not a copy (Qt hands it out
    // read-only).
    const QFont& Font() const;
    // Draws the link in `New_Font`, tells the container that "Font" changed and fits the control
    // to the text again. Hides QWidget::setFont on purpose: the control's font is its label's.
    void setFont(const QFont& New_Font);
    // Repaints the link at once instead of at the next paint event. Nothing in the program calls
    // it; it stays as part of the control's documented interface.
    void Refresh();
    // The address a click opens; when empty (the default) a click opens the caption.
    QString HRef() const { return href_; }
    // Sets the address a click opens and tells the container that "HRef" changed; the size stays.
    void setHRef(const QString& New_HRef);
    // The link's visible text; a click opens it when HRef is empty.
    QString Caption() const;
    // Shows `New_Caption` as the link, tells the container that "Caption" changed and fits the
    // control to the new text.
    void setCaption(const QString& New_Caption);

    // The container's saved data: "Enabled", "Font", "Caption", "HRef", in this order, each
    // only when it differs from its default.
    void writeProperties(PropertyBag& saved) const;
    // The container reports that one of its ambient properties changed.
    void ambientPropertyChanged(const QString& name);

  signals:
    // Raised before the target is opened; a handler that sets Cancel prevents the opening.
    void Click(bool& Cancel);
    // The container should consider its saved data out of date.
    void propertyChanged(const QString& name);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit Anchor(QWidget* container);

    void readProperties(const PropertyBag& saved);
    void takeAmbientBackColor();
    void layoutToLabel();
    void handleClick();
    void openLink(QString target);
    QFont ambientFont() const;

    // lblAnchor — the control's only visible part: the link's text, font and colours
    QLabel* lblAnchor_;
    QString href_;
    // Saved with the font for the toolkit that draws by character set; Qt picks glyphs itself.
    int charset_ = kCyrillicCharset;

    static constexpr int kCyrillicCharset = 204;
};

}  // namespace tarvesko
