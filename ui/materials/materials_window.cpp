// SPDX-License-Identifier: MIT
#include "ui/materials/materials_window.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "calc/material_catalogue.h"
#include "desktop/settings.h"
#include "files/file_replace.h"
#include "ui/common/open_document_service.h"
#include "ui/common/qt_text.h"
#include "ui/main_window/sorted_combo_box.h"
#include "ui/materials/import_dialog.h"
#include "ui/materials/material_editor.h"

namespace tarvesko {
namespace {

// Both roles are set on each cell of a row, so a handler can read the brand and its origin from
// whichever selected item comes first.
constexpr int kBrandRole = Qt::UserRole;
constexpr int kOriginRole = Qt::UserRole + 1;
// kColumns comes last and so equals the number of columns, 4. It sizes the table and the cell
// array in fillTable(); a new column goes before it, and the header labels and that array must
// keep the same order.
enum Column { kBrand, kKind, kShare, kSource, kColumns };

const QString kFill = QStringLiteral("Заполнить…");
const QString kChange = QStringLiteral("Изменить…");
const QString kTables = QStringLiteral("Таблицы CSV (*.csv);;Все файлы (*)");
// Far more than any table of materials.
constexpr qint64 kLargestImport = 16 * 1024 * 1024;

// Encodes the name into the bytes QFile itself would use, so that the file functions taking
// std::string reach the same file the dialog showed.
std::string localPath(const QString& file) { return QFile::encodeName(file).toStdString(); }

// A percentage as the file writes it, with the separator the windows show numbers with.
QString shownPercent(double value, char decimalSeparator) {
    QString text = qtText(percentText(value));
    // With ',' as the separator a text such as "45.5" is shown as "45,5"; with '.' it stays as
    // percentText() wrote it.
    if (decimalSeparator != '.') text.replace(u'.', QChar::fromLatin1(decimalSeparator));
    return text;
}

// Works on the text of the path alone, without touching the disk: "/a/b/materials.csv" gives
// "/a/b", and a bare file name gives an empty folder.
QString folderOf(const std::string& path) {
    return QString::fromLocal8Bit(std::filesystem::path(path).parent_path().string().c_str());
}

}  // namespace

// Qt::Window keeps this a window of its own even when it has a parent. The controls must exist
// before reload(), which writes into the labels and the table.
MaterialsWindow::MaterialsWindow(std::string path, QWidget* parent, char decimalSeparator)
    : QWidget(parent, Qt::Window), path_(std::move(path)), decimalSeparator_(decimalSeparator) {
    setObjectName(QStringLiteral("MaterialsWindow"));
    setWindowTitle(QStringLiteral("Справочник материалов"));
    resize(820, 560);
    createControls();
    reload();
}

MaterialsWindow::~MaterialsWindow() = default;

void MaterialsWindow::createControls() {
    auto* layout = new QVBoxLayout(this);
    FileLabel = new QLabel(this);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    FileLabel->setWordWrap(true);
    // Plain text, because a path or a message may hold characters such as '<' that Qt would
    // otherwise be free to take for markup.
    FileLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(FileLabel);
    ProblemLabel = new QLabel(this);
    ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));
    ProblemLabel->setWordWrap(true);
    ProblemLabel->setTextFormat(Qt::PlainText);
    ProblemLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    layout->addWidget(ProblemLabel);

    auto* filter = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Найти марку:"), this);
    FilterText = new QLineEdit(this);
    FilterText->setObjectName(QStringLiteral("FilterText"));
    FilterText->setPlaceholderText(QStringLiteral("любая часть марки, например 115"));
    FilterText->setClearButtonEnabled(true);
    caption->setBuddy(FilterText);
    filter->addWidget(caption);
    filter->addWidget(FilterText);
    layout->addLayout(filter);

    BrandTable = new QTableWidget(0, kColumns, this);
    BrandTable->setObjectName(QStringLiteral("BrandTable"));
    BrandTable->setHorizontalHeaderLabels({QStringLiteral("Марка"), QStringLiteral("Вид"),
                                           QStringLiteral("f_p, %"),
                                           QStringLiteral("Откуда состав")});
    BrandTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BrandTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Together with whole-row selection this means selectedItems() holds cells of at most one row,
    // which selectedBrand() and selectionChanged() rely on when they read just the first item.
    BrandTable->setSelectionMode(QAbstractItemView::SingleSelection);
    BrandTable->verticalHeader()->hide();
    BrandTable->horizontalHeader()->setStretchLastSection(true);
    BrandTable->setColumnWidth(kBrand, 230);
    BrandTable->setColumnWidth(kKind, 110);
    BrandTable->setColumnWidth(kShare, 60);
    layout->addWidget(BrandTable);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    AddButton = button("AddButton", QStringLiteral("Добавить…"));
    EditButton = button("EditButton", kChange);
    DeleteButton = button("DeleteButton", QStringLiteral("Удалить"));
    buttons->addSpacing(16);
    ImportButton = button("ImportButton", QStringLiteral("Импорт…"));
    ExportButton = button("ExportButton", QStringLiteral("Экспорт…"));
    OpenFolderButton = button("OpenFolderButton", QStringLiteral("Открыть папку"));
    buttons->addStretch();
    CloseButton = button("CloseButton", QStringLiteral("Закрыть"));
    layout->addLayout(buttons);

    // Connected last, when all the controls are in place: the handlers use several of them at
    // once.
    connect(FilterText, &QLineEdit::textChanged, this, &MaterialsWindow::applyFilter);
    connect(BrandTable, &QTableWidget::itemSelectionChanged, this,
            &MaterialsWindow::selectionChanged);
    // The signal's row and column are dropped. The double click has already selected the row, and
    // editSelected() works from the selection, as it does for the button.
    connect(BrandTable, &QTableWidget::cellDoubleClicked, this, &MaterialsWindow::editSelected);
    connect(AddButton, &QPushButton::clicked, this, &MaterialsWindow::addEntry);
    connect(EditButton, &QPushButton::clicked, this, &MaterialsWindow::editSelected);
    connect(DeleteButton, &QPushButton::clicked, this, &MaterialsWindow::deleteSelected);
    connect(ImportButton, &QPushButton::clicked, this, &MaterialsWindow::importTable);
    connect(ExportButton, &QPushButton::clicked, this, &MaterialsWindow::exportTable);
    connect(OpenFolderButton, &QPushButton::clicked, this, &MaterialsWindow::openFolder);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

void MaterialsWindow::reload() {
    state_ = readMaterialsFile(path_);
    fillTable();
}

// Rebuilds the labels and the table from state_ without reading the file, so both reload() and
// save() can end with it. The selection is carried over by brand, since row numbers may shift.
void MaterialsWindow::fillTable() {
    // Under the home folder the shorter way: "~/.local/share/tarvesko/materials.csv".
    QString file = QString::fromLocal8Bit(path_.c_str());
    // The slash is part of the compared prefix, so with the home "/home/user" a path under
    // "/home/user2" is not shortened. The slash is cut off with the prefix and comes back in "~/".
    if (const QString home = QDir::homePath() + QLatin1Char('/'); file.startsWith(home))
        file = QStringLiteral("~/") + file.mid(home.size());
    FileLabel->setText(path_.empty()
                           ? QStringLiteral("Файл ваших материалов не задан: они не сохраняются.")
                       : state_.present ? QStringLiteral("Ваши материалы: ") + file
                                        : QStringLiteral("Ваши материалы будут записаны в файл ") +
                                              file + QStringLiteral(" при первом сохранении."));
    ProblemLabel->setText(qtText(state_.problem));
    ProblemLabel->setVisible(!state_.problem.empty());

    // Taken before clearContents() below, which deletes the items and drops the selection with
    // them.
    const QString chosen = selectedBrand();
    const MaterialSet& materials = state_.loaded.materials;
    std::vector<std::string_view> brands = materials.brandList();
    // unique() removes only neighbouring duplicates, so the brands are sorted first. This byte
    // order also settles ties: the stable sort below leaves brands with equal collation keys in
    // it, whatever order brandList() gave.
    std::sort(brands.begin(), brands.end());
    brands.erase(std::unique(brands.begin(), brands.end()), brands.end());
    // In the order of the brand list: look-alike letters as one, then the locale's collation.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, QString>> sorted;
    sorted.reserve(brands.size());
    for (std::string_view brand : brands) {
        const QString text = qtText(brand);
        // The key is computed once for each brand instead of in every comparison. Only the key is
        // folded by lookAlikeKey(); the text beside it is the brand as written, which the table
        // shows and looks up.
        sorted.emplace_back(collator.sortKey(lookAlikeKey(text)), text);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QStringList texts;
    for (const auto& [key, text] : sorted) texts.append(text);

    // Repainting is held back until all rows are filled; it must be switched on again below, or
    // the table would stay frozen.
    BrandTable->setUpdatesEnabled(false);
    BrandTable->clearContents();
    BrandTable->setRowCount(int(texts.size()));
    int row = 0;
    for (const QString& text : texts) {
        const std::string brand = utf8Text(text);
        // A brand for which the set gives no origin is listed as one without data.
        const MaterialOrigin origin = materials.originOf(brand).value_or(MaterialOrigin::NoData);
        const PaintMaterial& material = materials.find(brand);
        QString source;
        if (origin == MaterialOrigin::Methodology)
            source = QStringLiteral("Методика, табл. 1");
        else if (origin == MaterialOrigin::NoData)
            source = QStringLiteral("нет данных");
        else
            source = qtText(material.userSource);
        // In the order of Column, as the cells are indexed by it. The table takes ownership of
        // each item in setItem(). A brand without data gets an empty share, since a number there
        // would read as a known value.
        QTableWidgetItem* cells[kColumns] = {
            new QTableWidgetItem(text), new QTableWidgetItem(qtText(kindWord(material.kind))),
            new QTableWidgetItem(origin == MaterialOrigin::NoData
                                     ? QString()
                                     : shownPercent(material.volatileShare, decimalSeparator_)),
            new QTableWidgetItem(source)};
        cells[kShare]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cells[kSource]->setToolTip(source);
        if (origin == MaterialOrigin::NoData) {
            QFont italic = cells[kSource]->font();
            italic.setItalic(true);
            cells[kSource]->setFont(italic);
            cells[kSource]->setForeground(QColor(0x80, 0x80, 0x80));
        }
        for (int column = 0; column < kColumns; ++column) {
            cells[column]->setData(kBrandRole, text);
            cells[column]->setData(kOriginRole, int(origin));
            BrandTable->setItem(row, column, cells[column]);
        }
        ++row;
    }
    BrandTable->setUpdatesEnabled(true);
    // Hiding belongs to the row number and not to the brand, so after a refill it has to be worked
    // out again for every row.
    applyFilter();
    // A brand that is gone after the change matches no row, and then nothing is selected.
    if (!chosen.isEmpty()) {
        for (int i = 0; i < BrandTable->rowCount(); ++i)
            if (BrandTable->item(i, kBrand)->text() == chosen) BrandTable->selectRow(i);
    }
    // Called directly as well, because no selection signal need come when nothing is selected
    // again, and the buttons must still match the new rows.
    selectionChanged();
}

// Both the typed text and the brand pass through lookAlikeKey(), so they are compared in the same
// folded form. Typing "115" leaves the brands with "115" anywhere in their key; an empty key is
// contained in every brand and hides nothing.
void MaterialsWindow::applyFilter() {
    const QString wanted = lookAlikeKey(FilterText->text().trimmed());
    for (int i = 0; i < BrandTable->rowCount(); ++i)
        BrandTable->setRowHidden(
            i, !lookAlikeKey(BrandTable->item(i, kBrand)->text()).contains(wanted));
}

QString MaterialsWindow::selectedBrand() const {
    const QList<QTableWidgetItem*> items = BrandTable->selectedItems();
    return items.isEmpty() ? QString() : items.front()->data(kBrandRole).toString();
}

void MaterialsWindow::selectionChanged() {
    const QList<QTableWidgetItem*> items = BrandTable->selectedItems();
    // -1 stands for no selection and leaves both buttons disabled. So does a brand from the
    // methodology, which can be neither edited nor deleted; a brand without data can be filled in
    // but not deleted.
    const int origin = items.isEmpty() ? -1 : items.front()->data(kOriginRole).toInt();
    EditButton->setText(origin == int(MaterialOrigin::NoData) ? kFill : kChange);
    EditButton->setEnabled(origin == int(MaterialOrigin::NoData) ||
                           origin == int(MaterialOrigin::User));
    DeleteButton->setEnabled(origin == int(MaterialOrigin::User));
}

void MaterialsWindow::addEntry() { openEditor(int(MaterialEditor::Purpose::Add), MaterialEntry{}); }

// A double click gets here even while the edit button is disabled. A methodology brand matches
// neither branch, so nothing opens for it.
void MaterialsWindow::editSelected() {
    const std::string brand = utf8Text(selectedBrand());
    const MaterialSet& materials = state_.loaded.materials;
    if (const MaterialEntry* entry = materials.userEntry(brand)) {
        openEditor(int(MaterialEditor::Purpose::Change), *entry);
    } else if (materials.originOf(brand) == MaterialOrigin::NoData) {
        MaterialEntry entry;
        entry.brand = brand;
        entry.kind = materials.find(brand).kind;
        openEditor(int(MaterialEditor::Purpose::Fill), entry);
    }
}

// The purpose travels as an int because the window's header does not include the editor's; it is
// cast back here.
void MaterialsWindow::openEditor(int purpose, const MaterialEntry& entry) {
    // Window-modal and not waited for: the window stays as it is behind it.
    auto* editor = new MaterialEditor(
        MaterialEditor::Purpose(purpose), entry, state_.loaded.materials,
        [this](const std::string& replaced, const MaterialEntry& typed) {
            // Renaming "A" to "B" removes "A" and puts "B" in one change, so the old entry does
            // not stay beside the new one. With the brand unchanged, or with a new entry, there is
            // only the put. The result of save() tells the editor whether it may close.
            MaterialsChange change;
            if (!replaced.empty() && replaced != typed.brand) change.removed.push_back(replaced);
            change.put.push_back(typed);
            return save(change);
        },
        this);
    // open() returns at once, so the editor frees itself on closing. It is also a child of this
    // window, which keeps the captured this valid for as long as the editor lives.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
}

void MaterialsWindow::deleteSelected() {
    const QString brand = selectedBrand();
    const std::string key = utf8Text(brand);
    if (!state_.loaded.materials.userEntry(key)) return;
    // Asked of the catalogue itself and not of the loaded set, where the user's own entry would be
    // found too. An empty brand in the result means the catalogue does not have it.
    const bool catalogueBrand = !MaterialCatalogue::find(key).brand.empty();
    QMessageBox ask(QMessageBox::Question, qtText(settings::kApplicationTitle),
                    QStringLiteral("Удалить марку «") + brand +
                        QStringLiteral("» из ваших материалов?") +
                        (catalogueBrand ? QStringLiteral(" В справочнике она останется без данных.")
                                        : QString()),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setDefaultButton(QMessageBox::No);
    ask.setWindowModality(Qt::ApplicationModal);
    // exec() runs an event loop of its own; the key was copied before it, so the brand deleted is
    // the one named in the question.
    if (ask.exec() != QMessageBox::Yes) return;
    // The first list is what to remove, the second what to put. The result is not needed, as
    // save() tells the user about a failure itself.
    save({{key}, {}});
}

void MaterialsWindow::importTable() {
    auto* dialog =
        new QFileDialog(this, QStringLiteral("Импорт материалов"), QDir::homePath(), kTables);
    dialog->setObjectName(QStringLiteral("ImportFileDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &MaterialsWindow::importFile);
    dialog->open();
}

void MaterialsWindow::importFile(const QString& file) {
    QFile in(file);
    // The size is checked before anything is read, so an oversized file is never loaded into
    // memory. Exactly 16777216 bytes still pass, one more is refused.
    if (!in.open(QIODevice::ReadOnly) || in.size() > kLargestImport) {
        tell(QStringLiteral("Не удалось прочитать файл ") + file + QStringLiteral("."), false);
        return;
    }
    const QByteArray bytes = in.readAll();
    // Read again so that the table is compared with what the user's file holds now. If that file
    // has faults, the import stops before the preview.
    reload();
    if (!state_.problem.empty()) {
        tell(qtText(state_.problem), true);
        return;
    }
    const MaterialsImport import = readMaterialsImport(
        std::string_view(bytes.constData(), std::size_t(bytes.size())), state_.loaded.materials);
    auto* preview = new ImportDialog(file, import, state_.loaded.materials, this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    MaterialsChange change;
    for (const MaterialFileLine& line : import.taken) change.put.push_back(line.entry);
    // The change is captured by value, because this method has returned long before the preview is
    // accepted. Closing the preview in any other way saves nothing.
    connect(preview, &QDialog::accepted, this, [this, change] { save(change); });
    preview->open();
}

void MaterialsWindow::exportTable() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Экспорт материалов"),
                                   QDir::home().filePath(QStringLiteral("materials.csv")), kTables);
    dialog->setObjectName(QStringLiteral("ExportFileDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "list" becomes "list.csv".
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        // The export holds what the file has at this moment, which may differ from what the table
        // showed when the dialog was opened.
        reload();
        if (!replaceFileContents(localPath(file), materialsExportBytes(state_.loaded.materials)))
            tell(QStringLiteral("Не удалось записать файл ") + file +
                     QStringLiteral(" (нет прав на запись, диск полон или папка недоступна)."),
                 false);
    });
    dialog->open();
}

void MaterialsWindow::openFolder() {
    if (path_.empty()) return;
    const QString folder = folderOf(path_);
    // The folder may not exist before the first save; mkpath() creates it with its parents and
    // does no harm when it is already there.
    QDir().mkpath(folder);
    openDocumentService().open(QUrl::fromLocalFile(folder).toString());
}

bool MaterialsWindow::save(const MaterialsChange& change) {
    std::string message;
    const bool saved = changeMaterialsFile(path_, change, state_, message);
    // Runs before the result is looked at, so that after a refused change too the table shows
    // state_ as the call left it, and any message appears over an up-to-date list.
    fillTable();
    if (!saved) {
        // The folder is offered only when the file itself has faults, which the user has to mend
        // there; for other failures the message stands alone.
        tell(qtText(message), !state_.problem.empty());
        return false;
    }
    emit materialsSaved();
    return true;
}

void MaterialsWindow::tell(const QString& text, bool offerFolder) {
    QMessageBox box(QMessageBox::Warning, qtText(settings::kApplicationTitle), text,
                    QMessageBox::Ok, this);
    box.setWindowModality(Qt::ApplicationModal);
    QAbstractButton* folder =
        offerFolder ? box.addButton(QStringLiteral("Открыть папку"), QMessageBox::ActionRole)
                    : nullptr;
    box.exec();
    // folder is null when the button was not offered, so the check comes first. The folder is
    // opened only after the box has closed.
    if (folder && box.clickedButton() == folder) openFolder();
}

}  // namespace tarvesko
