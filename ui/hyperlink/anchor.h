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

    // Returns a Font object. (The label's own font; Qt hands it out read-only.)
    const QFont& Font() const;
    // Hides QWidget::setFont on purpose: the control's font is its label's font.
    void setFont(const QFont& New_Font);
    // Forces a complete repaint of a object.
    void Refresh();
    QString HRef() const { return href_; }
    void setHRef(const QString& New_HRef);
    // Returns/sets the text displayed in an object's title bar or below an object's icon.
    QString Caption() const;
    void setCaption(const QString& New_Caption);

    // The container's saved data: "Enabled", "Font", "Caption", "HRef", in this order, each
    // only when it differs from its default.
    void writeProperties(PropertyBag& saved) const;
    // The container reports that one of its ambient properties changed.
    void ambientPropertyChanged(const QString& name);

    QLabel* label() const { return lblAnchor_; }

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

    QLabel* lblAnchor_;
    QString href_;
    // Saved with the font for the toolkit that draws by character set; Qt picks glyphs itself.
    int charset_ = kCyrillicCharset;

    static constexpr int kCyrillicCharset = 204;
};

}  // namespace tarvesko
