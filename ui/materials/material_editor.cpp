// SPDX-License-Identifier: MIT
#include "ui/materials/material_editor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

#include "calc/material_catalogue.h"
#include "ui/common/dialog_parts.h"
#include "ui/common/qt_text.h"

namespace tarvesko {
namespace {

// Lets the user add, fill or change one material and hands it to the save callback only when no
// fault is found. The controls' text goes through typedFields into faultsOf, which yields either
// an entry or a list of faults; showFaults puts that list on the boxes and in the problem label.
// Edits lead back to recheck, which does nothing until a save has met faults. The content boxes
// get there through showSum, which refreshes their total first.
constexpr MaterialKind kKinds[] = {MaterialKind::Primer, MaterialKind::Enamel, MaterialKind::Putty,
                                   MaterialKind::Varnish, MaterialKind::Thinner};

// A faulty box is tinted; the property is what the style sheet and the tests read.
constexpr char kInvalid[] = "invalid";

// An empty `why` clears both the mark and the tooltip, so the same call marks and unmarks a box.
void setInvalid(QWidget* box, const QString& why) {
    box->setProperty(kInvalid, !why.isEmpty());
    box->setToolTip(why);
    // Qt does not evaluate a property selector again when the property changes; without this pair
    // the tint would stay as it was.
    box->style()->unpolish(box);
    box->style()->polish(box);
}

QString percent(double value) { return qtText(percentText(value)); }

// With `shown` false the box starts empty instead of showing a zero the user never typed.
QLineEdit* numberBox(QWidget* parent, const QString& name, double value, bool shown) {
    auto* box = new QLineEdit(shown ? percent(value) : QString(), parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMaximumWidth(90);
    return box;
}

}  // namespace

// Gives the label a user knows for a column of the materials file, or an empty string for a column
// it does not know.
QString fieldName(const std::string& column) {
    if (column == kBrandColumn) return QStringLiteral("Марка");
    if (column == kKindColumn) return QStringLiteral("Вид материала");
    if (column == kVolatileShareColumn) return QStringLiteral("Доля летучей части f_p");
    if (column == kSourceColumn) return QStringLiteral("Источник данных");
    // Substances without a column are skipped; otherwise a fault that names no column would be
    // given the name of one of them.
    for (const SubstanceFacts& s : kSubstances)
        if (!s.csvColumn.empty() && s.csvColumn == column)
            return qtText(s.code) + QLatin1Char(' ') + qtText(s.tableName);
    return {};
}

// A fault whose column has no field name is told by its text alone, without a stray colon.
QString faultText(const std::string& column, const std::string& text) {
    const QString field = fieldName(column);
    return field.isEmpty() ? qtText(text) : field + QStringLiteral(": ") + qtText(text);
}

// originalBrand_ is filled only when an entry is being changed. For adding and filling it stays
// empty, and trySave passes it on to the callback that way.
MaterialEditor::MaterialEditor(Purpose purpose, const MaterialEntry& entry, MaterialSet materials,
                               Save save, QWidget* parent)
    : QDialog(parent),
      purpose_(purpose),
      originalBrand_(purpose == Purpose::Change ? entry.brand : std::string()),
      materials_(std::move(materials)),
      save_(std::move(save)) {
    setObjectName(QStringLiteral("MaterialEditor"));
    setWindowTitle(purpose == Purpose::Add ? QStringLiteral("Новый материал")
                                           : QStringLiteral("Материал: ") + qtText(entry.brand));
    setStyleSheet(
        QStringLiteral("QLineEdit[invalid=\"true\"], QComboBox[invalid=\"true\"] "
                       "{ background: #ffd8d8; }"));
    createControls(entry);
    // Reads the content boxes and writes SumLabel, so it has to come after createControls.
    showSum();
}

MaterialEditor::~MaterialEditor() = default;

void MaterialEditor::createControls(const MaterialEntry& entry) {
    const bool filled = purpose_ != Purpose::Add;
    // A brand of the catalogue keeps its name and kind here: always when filling, and when
    // changing if the catalogue has it. find answers an unknown brand with a row whose brand is
    // empty.
    const bool catalogueBrand =
        purpose_ == Purpose::Fill ||
        (purpose_ == Purpose::Change && !MaterialCatalogue::find(entry.brand).brand.empty());
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QFormLayout;
    BrandText = new QLineEdit(qtText(entry.brand), this);
    BrandText->setObjectName(QStringLiteral("BrandText"));
    BrandText->setReadOnly(catalogueBrand);
    BrandText->setPlaceholderText(QStringLiteral("например, ПФ-115 (ТУ 2312-…)"));
    heading->addRow(QStringLiteral("Марка:"), BrandText);
    KindCombo = new QComboBox(this);
    KindCombo->setObjectName(QStringLiteral("KindCombo"));
    for (MaterialKind kind : kKinds) KindCombo->addItem(qtText(kindWord(kind)), int(kind));
    // A kind that is not in kKinds leaves nothing selected, since findData then gives -1.
    KindCombo->setCurrentIndex(KindCombo->findData(int(entry.kind)));
    // The catalogue names the kind of each of its brands.
    KindCombo->setEnabled(!catalogueBrand);
    heading->addRow(QStringLiteral("Вид материала:"), KindCombo);
    ShareText = numberBox(this, QStringLiteral("ShareText"), entry.volatileShare, filled);
    heading->addRow(QStringLiteral("Доля летучей части f_p, % мас.:"), ShareText);
    layout->addLayout(heading);

    layout->addWidget(new QLabel(
        QStringLiteral("Содержание веществ в летучей части, % мас. (пусто - нет вещества):"),
        this));
    auto* grid = new QGridLayout;
    // Rounded up, so that an odd count leaves the gap at the foot of the second column. Five boxes
    // would make 3 rows: box 3 then goes to row 0, with its caption in grid column 2 and the box
    // itself in column 3.
    constexpr std::size_t kRows = (kVolatileCount + 1) / 2;
    for (std::size_t i = 0; i < kVolatileCount; ++i) {
        const SubstanceFacts& s = kSubstances[i];
        // A content of 0 is shown as an empty box, which is how the caption above tells the user
        // to state that a substance is absent.
        ContentText[i] = numberBox(this, QStringLiteral("ContentText_") + qtText(s.csvColumn),
                                   entry.content[i], filled && entry.content[i] != 0);
        auto* caption =
            new QLabel(qtText(s.code) + QStringLiteral("  ") + qtText(s.tableName), this);
        caption->setBuddy(ContentText[i]);
        const int row = int(i % kRows), column = int(i / kRows) * 2;
        grid->addWidget(caption, row, column);
        grid->addWidget(ContentText[i], row, column + 1);
        connect(ContentText[i], &QLineEdit::textChanged, this, &MaterialEditor::showSum);
    }
    layout->addLayout(grid);
    SumLabel = new QLabel(this);
    SumLabel->setObjectName(QStringLiteral("SumLabel"));
    SumLabel->setWordWrap(true);
    // Room for its two lines from the start: the fields under it stay put as it changes.
    SumLabel->setFixedHeight(SumLabel->fontMetrics().lineSpacing() * 2 + 2);
    SumLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(SumLabel);

    auto* origin = new QFormLayout;
    SourceText = new QLineEdit(qtText(entry.source), this);
    SourceText->setObjectName(QStringLiteral("SourceText"));
    SourceText->setPlaceholderText(
        QStringLiteral("Паспорт безопасности ООО …, 2024, разд. 3 или ТУ 2312-…"));
    origin->addRow(QStringLiteral("Источник данных:"), SourceText);
    layout->addLayout(origin);

    // The fields stay where they are when problem lines come and go: the user is aiming at one.
    // Any room the window has beyond its fields' goes below them.
    layout->addStretch();
    ProblemLabel = addSteadyProblemLabel(*layout, *this, 4);

    const DialogButtons buttons =
        addDialogButtons(*layout, *this, QStringLiteral("Сохранить"), QStringLiteral("SaveButton"));
    SaveButton = buttons.accept;
    CancelButton = buttons.cancel;
    connect(SaveButton, &QPushButton::clicked, this, &MaterialEditor::trySave);
    // Connected after the list is filled and its entry chosen, so opening the dialog does not run
    // kindChosen and leaves the stored share alone.
    connect(KindCombo, &QComboBox::currentIndexChanged, this, &MaterialEditor::kindChosen);

    for (QLineEdit* box : {BrandText, ShareText, SourceText})
        connect(box, &QLineEdit::textChanged, this, &MaterialEditor::recheck);
    // Brand and kind are locked when filling, so the share is the first field left to type.
    if (purpose_ == Purpose::Fill) ShareText->setFocus();
}

void MaterialEditor::recheck() {
    // Once a save has been tried, the marks follow every change.
    if (!checking_) return;
    // Only the faults matter here; the entry is built again when the user saves.
    MaterialEntry ignored;
    showFaults(faultsOf(ignored));
}

// Puts in 100 only while the share box is empty, so a typed share is kept. Going back to another
// kind does not take the 100 out.
void MaterialEditor::kindChosen() {
    // A thinner is volatile as a whole.
    if (KindCombo->currentData().toInt() == int(MaterialKind::Thinner) &&
        ShareText->text().trimmed().isEmpty())
        ShareText->setText(QStringLiteral("100"));
    // Needed even when the share was not touched, because a change of kind alone can add or remove
    // a fault.
    recheck();
}

// Takes the texts just as typed, untrimmed, and the kind as the word shown in the list; reading
// and judging them is left to checkMaterialFields.
MaterialFields MaterialEditor::typedFields() const {
    MaterialFields fields;
    fields.brand = utf8Text(BrandText->text());
    fields.kind = utf8Text(KindCombo->currentText());
    fields.volatileShare = utf8Text(ShareText->text());
    for (std::size_t i = 0; i < kVolatileCount; ++i)
        fields.content[i] = utf8Text(ContentText[i]->text());
    fields.source = utf8Text(SourceText->text());
    return fields;
}

// Checks the fields one by one, then the brand against the user's entries and the catalogue.
// `entry` is written only when there are no faults, so the caller must look at the result before
// using it.
std::vector<FieldFault> MaterialEditor::faultsOf(MaterialEntry& entry) const {
    MaterialEntry read;
    std::vector<FieldFault> faults = checkMaterialFields(typedFields(), MaterialFileKind::UserFile,
                                                         DecimalSeparators::PointOrComma, read);
    const std::string brand = utf8Text(BrandText->text().trimmed());
    const std::string column(kBrandColumn);
    // At most one of these three faults is added. An entry being changed may keep its own brand:
    // it equals originalBrand_ and is not taken for a duplicate. The comparison of kinds matters
    // when a catalogue brand is typed by hand, as the kind list is then still enabled.
    if (!brand.empty()) {
        if (std::optional<std::string> refusal = materials_.refusalOf(brand)) {
            // Put in front, so that trouble with the brand heads the problem list.
            faults.insert(faults.begin(), {column, *refusal});
        } else if (brand != originalBrand_ && materials_.userEntry(brand)) {
            faults.insert(faults.begin(),
                          {column, "марка «" + brand +
                                       "» уже есть среди ваших материалов: измените ту запись"});
        } else if (const PaintMaterial& row = MaterialCatalogue::find(brand);
                   !row.brand.empty() && KindCombo->currentIndex() >= 0 &&
                   KindCombo->currentData().toInt() != int(row.kind)) {
            faults.push_back({std::string(kKindColumn), "в справочнике марка «" + brand + "» - " +
                                                            std::string(kindWord(row.kind))});
        }
    }
    if (faults.empty()) entry = std::move(read);
    return faults;
}

void MaterialEditor::showFaults(const std::vector<FieldFault>& faults) {
    // Joins all faults of one column, one per line; no faults give an empty text, which makes
    // setInvalid clear the box.
    const auto why = [&faults](std::string_view column) {
        QString text;
        for (const FieldFault& f : faults)
            if (f.column == column) text += (text.isEmpty() ? "" : "\n") + qtText(f.text);
        return text;
    };
    setInvalid(BrandText, why(kBrandColumn));
    setInvalid(KindCombo, why(kKindColumn));
    setInvalid(ShareText, why(kVolatileShareColumn));
    for (std::size_t i = 0; i < kVolatileCount; ++i)
        setInvalid(ContentText[i], why(kSubstances[i].csvColumn));
    setInvalid(SourceText, why(kSourceColumn));
    // Lists every fault, including one whose column belongs to none of the boxes marked above.
    QStringList lines;
    for (const FieldFault& f : faults) lines.append(faultText(f.column, f.text));
    ProblemLabel->setText(lines.join(QLatin1Char('\n')));
}

// Adds up the contents as typed and remarks on the total. Boxes with "60" and "25.5" give 85.5,
// which brings the remark that less than 100 % is allowed.
void MaterialEditor::showSum() {
    double sum = 0;
    bool allRead = true;
    for (QLineEdit* box : ContentText) {
        const std::string text = utf8Text(box->text());
        // A blank box means no substance, not an unreadable number.
        if (text.find_first_not_of(" \t") == std::string::npos) continue;
        if (const std::optional<double> value = percentOf(text, DecimalSeparators::PointOrComma))
            sum += *value;
        else
            allRead = false;
    }
    // Unread numbers are mentioned before any limit is tested, because the total is then
    // incomplete. The small 1e-9 keeps rounding in the additions from pushing a total at the
    // tolerance over it. A total from 100 up to the tolerance gets no remark.
    QString text = QStringLiteral("Сумма: ") + percent(sum) + QStringLiteral(" %");
    if (!allRead)
        text += QStringLiteral(" (не все числа прочитаны)");
    else if (sum > 100 + kContentSumTolerance + 1e-9)
        text += QStringLiteral(" - больше 100 %, так быть не может");
    else if (sum == 0)
        text += QStringLiteral(
            " - веществ нет: выделяется только окрасочный аэрозоль (так бывает у водных красок)");
    else if (sum < 100)
        text += QStringLiteral(
            " - меньше 100 %: это допустимо, если паспорт называет только основные растворители");
    SumLabel->setText(text);
    // The content boxes are connected to this method alone, so their marks are brought up to date
    // from here.
    recheck();
}

void MaterialEditor::trySave() {
    MaterialEntry entry;
    const std::vector<FieldFault> faults = faultsOf(entry);
    // Called for an empty list too, which wipes the marks of an earlier attempt.
    showFaults(faults);
    if (!faults.empty()) {
        checking_ = true;
        return;
    }
    // When the callback is unset or returns false, the dialog stays open with everything typed
    // still in place.
    if (save_ && save_(originalBrand_, entry)) accept();
}

}  // namespace tarvesko
