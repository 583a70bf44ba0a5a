// SPDX-License-Identifier: MIT
// The window "Предприятие": its controls and what it shows. The changes, the files and the
// computation are in plant_window_*.cpp.
#include "ui/project/plant_window.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "calc/numbers.h"
#include "calc/payment_rates.h"
#include "desktop/footer_settings.h"
#include "desktop/user_materials.h"
#include "project/outputs/plant_payment.h"
#include "project/session/project_computation.h"
#include "project/session/project_load.h"
#include "project/session/project_session.h"
#include "project/session/summary_export.h"
#include "ui/common/help_window.h"
#include "ui/common/qt_text.h"
#include "ui/common/screen_fit.h"
#include "ui/project/project_texts.h"
#include "ui/project/recent_projects.h"
#include "ui/project/report_files.h"
#include "ui/project/source_table_model.h"

namespace tarvesko {
namespace {

// The columns of UseTable. Their order is that of the headings createUseBox passes to table(), and
// fillUses places cells by these names, so a new column needs its heading at the same position.
// kUseColumns stays last, since fillUses takes it as the number of columns.
enum UseColumn {
    kBrand,
    kMethod,
    kMass,
    kPainting,
    kDrying,
    kDays,
    kSplit,
    kOrigin,
    kRemarks,
    kUseColumns
};
// The source's figures before its gas cleaning, then after it (what it emits, emissions.csv's),
// then the plant's gross before and after.
enum TotalsColumn {
    // These values are positions among the headings createTotalsBox gives TotalsTable. Moving one
    // without its heading would put figures under the wrong caption, before cleaning under after
    // cleaning for instance.
    kCode,
    kSubstanceName,
    kSourceMax,
    kSourceGross,
    kSourceMaxAfter,
    kSourceGrossAfter,
    kPlantGross,
    kPlantGrossAfter,
    kTotalsColumns
};

const QColor kFaultColour(0xb0, 0x00, 0x00);

// Puts the button at the end of `row`, so the order of the calls is the order on the screen. The
// object name is set apart from the caption, so the caption can change without it.
QPushButton* button(QWidget* parent, QLayout* row, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// Starts with no rows and as many columns as there are headings. Cells cannot be edited in place
// and a click takes the whole row, which is what lets selectedUse read the row from any selected
// cell.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& headers) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// The item has no owner until QTableWidget::setItem takes it, so each result must be handed to a
// table.
QTableWidgetItem* cell(const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

PlantWindow::PlantWindow(char decimalSeparator, std::string materialsPath,
                         ReportWindows& reportWindows, QWidget* parent, const QString& projectFile)
    : QWidget(parent, Qt::Window),
      decimalSeparator_(decimalSeparator),
      materialsPath_(std::move(materialsPath)),
      reportWindows_(reportWindows),
      footer_(footerFromSettings()) {
    setObjectName(QStringLiteral("ProjectWindow"));
    setWindowTitle(QStringLiteral("Предприятие"));
    // The controls come first: showProject and the openings further down write to them, and their
    // pointers lead nowhere until this has run.
    createControls();
    // As large as it was made for, within a laptop's screen at 125 % too.
    openWithinScreen(*this, QSize(1240, 780));
    addHelpShortcut(*this);
    // Both timers poll: every 50 ms for a computation, every 20 ms for a load. Here they only get
    // their interval and their slot, and they are not started by these lines.
    watch_.setInterval(50);
    connect(&watch_, &QTimer::timeout, this, &PlantWindow::watchComputation);
    loadWatch_.setInterval(20);
    connect(&loadWatch_, &QTimer::timeout, this, &PlantWindow::watchLoad);
    // A computation or an export under way as the window closed gives the project its outcome as
    // it ends; the file is let go of then.
    for (auto ended : {&PlantWindow::computationFinished, &PlantWindow::exportFinished,
                       &PlantWindow::loadFinished})
        connect(this, ended, this, [this] {
            // A visible window keeps its project when the work ends. Only one closed in the
            // meantime lets go of it here.
            if (!isVisible()) releaseProject();
        });
    // The materials are read before anything is shown, because showProject compares each saved use
    // with materials_. With no path, materials_ stays as it was constructed.
    if (!materialsPath_.empty()) materials_ = readMaterialsFile(materialsPath_).loaded.materials;
    // There is no session yet, so this puts the window into its state without a project: empty
    // boxes, the hint in FileLabel, and the buttons that need a project disabled. An opening that
    // follows starts from there.
    showProject();
    // The file the program was started with; a file that is not a project is told as one
    // chosen with «Открыть…» is.
    if (!projectFile.isEmpty()) {
        // The return after this call keeps the last project from being opened on top of the file
        // asked for.
        openFile(projectFile, project::OpenIntent::OpenExisting);
        return;
    }
    // Whatever was open when the window was last used; a project that cannot be opened any more
    // is told and left off the list.
    if (const QString last = RecentProjects::last(); !last.isEmpty())
        openFile(last, project::OpenIntent::OpenExisting, [this, last](bool opened) {
            // `last` is captured by value because the callback may run after the constructor has
            // returned. Only a project that did open goes on to continueAddingUse; one that failed
            // is dropped from the recent list, so that the next start does not try it again.
            if (!opened) RecentProjects::forget(last);
            if (opened) continueAddingUse();
        });
}

// Qt deletes the child widgets in the base class's destructor, when this class's members are
// already gone. findChildren searches the whole tree, so boxes inside groups and splitters are cut
// off too, and only their connections to this window are removed.
PlantWindow::~PlantWindow() {
    // The controls go after the members: a box losing its focus as it goes must not save.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

// Builds the window from top to bottom, in the order the parts are added to the layout. The
// plant's fields are connected at the very end, after the year list has been filled, so that
// building the window triggers no plantEdited.
void PlantWindow::createControls() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createFileRow());
    ReadOnlyLabel = new QLabel(this);
    ReadOnlyLabel->setObjectName(QStringLiteral("ReadOnlyLabel"));
    ReadOnlyLabel->setWordWrap(true);
    // Plain text keeps characters such as "<" in a path or a name from being read as markup.
    ReadOnlyLabel->setTextFormat(Qt::PlainText);
    ReadOnlyLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    ReadOnlyLabel->hide();
    layout->addWidget(ReadOnlyLabel);

    // The plant's fields in two rows of two, each caption's mnemonic leading to its box.
    auto* plant = new QGridLayout;
    // Each field takes two grid columns, the caption and then its box: column 0 uses grid columns
    // 0 and 1, column 1 uses 2 and 3. The label's buddy makes the letter after "&" in the caption
    // move the focus to the box.
    const auto field = [this, plant](const char* name, const QString& caption,
                                     const QString& placeholder, int row, int column) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setPlaceholderText(placeholder);
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        plant->addWidget(label, row, column * 2);
        plant->addWidget(box, row, column * 2 + 1);
        return box;
    };
    PlantNameText = field("PlantNameText", QStringLiteral("&Предприятие:"),
                          QStringLiteral("наименование предприятия"), 0, 0);
    PlantAddressText = field("PlantAddressText", QStringLiteral("&Адрес:"),
                             QStringLiteral("адрес предприятия"), 0, 1);
    PerformerText = field("PerformerText", QStringLiteral("&Исполнитель:"),
                          QStringLiteral("должность, фамилия и инициалы"), 1, 0);
    PlantNotesText = field("PlantNotesText", QStringLiteral("П&римечания:"),
                           QStringLiteral("год инвентаризации…"), 1, 1);
    PaymentYearCombo = new QComboBox(this);
    PaymentYearCombo->setObjectName(QStringLiteral("PaymentYearCombo"));
    // Entry 0 carries no data and stands for a project without a year of its own. The years after
    // it carry their number as data, by which showProject finds them. The year in this caption is
    // worked out once, when the window is made.
    PaymentYearCombo->addItem(
        QStringLiteral("текущий (%1)").arg(defaultPaymentYear(project::yearNow())));
    for (int year = kFirstPaymentYear; year <= kLastPaymentYear; ++year)
        PaymentYearCombo->addItem(QString::number(year), year);
    auto* yearLabel = new QLabel(QStringLiteral("&Год ставок платы:"), this);
    yearLabel->setBuddy(PaymentYearCombo);
    plant->addWidget(yearLabel, 2, 0);
    plant->addWidget(PaymentYearCombo, 2, 1);
    PaymentCoefficientText = field("PaymentCoefficientText", QStringLiteral("&Коэффициент платы:"),
                                   QStringLiteral("1"), 2, 1);
    // Only the box columns stretch, in the ratio 2 to 3, so the captions keep their natural width.
    plant->setColumnStretch(1, 2);
    plant->setColumnStretch(3, 3);
    layout->addLayout(plant);

    auto* note = new QHBoxLayout;
    MaterialsNoteLabel = new QLabel(this);
    MaterialsNoteLabel->setObjectName(QStringLiteral("MaterialsNoteLabel"));
    MaterialsNoteLabel->setWordWrap(true);
    MaterialsNoteLabel->setStyleSheet(QStringLiteral("color: #805000;"));
    note->addWidget(MaterialsNoteLabel, 1);
    // The button shares its row with the note, and updateMaterialsNote shows or hides the two
    // together.
    RenewAllButton =
        button(this, note, "RenewAllButton", QStringLiteral("Принять новые данные для всех"));
    layout->addLayout(note);

    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(createUseBox());
    lower->addWidget(createTotalsBox());
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    // The sizes set the first division, here 720 to 500, while the stretch factors above say how
    // extra width is shared when the window grows. The user can move the handle afterwards.
    lower->setSizes({720, 500});
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(createSourceBox());
    split->addWidget(lower);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({250, 450});
    layout->addWidget(split, 1);
    layout->addWidget(createBottomRow());

    // editingFinished comes on Enter or when the box loses the focus, not on every key and not on
    // setText. So showProject can fill the boxes without setting off a save.
    connect(PlantNameText, &QLineEdit::editingFinished, this, &PlantWindow::plantEdited);
    for (QLineEdit* box : {PlantAddressText, PerformerText, PlantNotesText, PaymentCoefficientText})
        connect(box, &QLineEdit::editingFinished, this, &PlantWindow::plantEdited);
    // `activated` is sent for the user's own choice only. With currentIndexChanged, the
    // setCurrentIndex in showProject would count as an edit too.
    connect(PaymentYearCombo, &QComboBox::activated, this, &PlantWindow::plantEdited);
    connect(RenewAllButton, &QPushButton::clicked, this, &PlantWindow::renewAll);
}

QWidget* PlantWindow::createFileRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    NewButton = button(this, layout, "NewButton", QStringLiteral("Создать…"));
    OpenButton = button(this, layout, "OpenButton", QStringLiteral("Открыть…"));
    RecentButton = new QToolButton(this);
    RecentButton->setObjectName(QStringLiteral("RecentButton"));
    RecentButton->setText(QStringLiteral("Недавние"));
    // The button has no action of its own: a click opens the menu at once.
    RecentButton->setPopupMode(QToolButton::InstantPopup);
    RecentMenu = new QMenu(RecentButton);
    RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    RecentButton->setMenu(RecentMenu);
    layout->addWidget(RecentButton);
    SaveAsButton = button(this, layout, "SaveAsButton", QStringLiteral("Сохранить как…"));
    FileLabel = new QLabel(this);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    FileLabel->setTextFormat(Qt::PlainText);
    FileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addSpacing(12);
    layout->addWidget(FileLabel, 1);
    connect(NewButton, &QPushButton::clicked, this, &PlantWindow::newProject);
    connect(OpenButton, &QPushButton::clicked, this, &PlantWindow::openProject);
    connect(SaveAsButton, &QPushButton::clicked, this, &PlantWindow::saveProjectAs);
    // The menu is filled each time it is about to open, so it needs no update when a project is
    // opened or forgotten.
    connect(RecentMenu, &QMenu::aboutToShow, this, &PlantWindow::fillRecentMenu);
    return row;
}

QGroupBox* PlantWindow::createSourceBox() {
    auto* box = new QGroupBox(QStringLiteral("Источники выбросов"), this);
    auto* layout = new QVBoxLayout(box);
    model_ = new SourceTableModel(this);
    SourceTable = new QTableView(this);
    SourceTable->setObjectName(QStringLiteral("SourceTable"));
    SourceTable->setModel(model_);
    SourceTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    SourceTable->setSelectionMode(QAbstractItemView::SingleSelection);
    SourceTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SourceTable->verticalHeader()->hide();
    // Rows of one height need no measuring: a thousand sources list at once.
    SourceTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height comes from the font, with 8 pixels to spare, so the fixed rows follow the
    // user's font size.
    SourceTable->verticalHeader()->setDefaultSectionSize(SourceTable->fontMetrics().height() + 8);
    SourceTable->horizontalHeader()->setStretchLastSection(true);
    // Fixed widths: measuring a thousand rows' texts would hold the window up.
    SourceTable->setColumnWidth(SourceTableModel::kNumber, 110);
    SourceTable->setColumnWidth(SourceTableModel::kName, 300);
    SourceTable->setColumnWidth(SourceTableModel::kWorkshop, 240);
    SourceTable->setColumnWidth(SourceTableModel::kSimultaneous, 120);
    SourceTable->setColumnWidth(SourceTableModel::kUses, 100);
    layout->addWidget(SourceTable);
    auto* buttons = new QHBoxLayout;
    AddSourceButton = button(this, buttons, "AddSourceButton", QStringLiteral("Добавить…"));
    EditSourceButton = button(this, buttons, "EditSourceButton", QStringLiteral("Изменить…"));
    CopySourceButton = button(this, buttons, "CopySourceButton", QStringLiteral("Копировать…"));
    DeleteSourceButton = button(this, buttons, "DeleteSourceButton", QStringLiteral("Удалить"));
    buttons->addStretch();
    layout->addLayout(buttons);
    // The selection model exists only once setModel has been called, so this connection must come
    // after it. Another setModel would bring a new selection model and leave this connection on
    // the old one.
    connect(SourceTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PlantWindow::sourceSelected);
    // A double click reaches editSource directly, even while EditSourceButton is disabled.
    connect(SourceTable, &QTableView::doubleClicked, this, &PlantWindow::editSource);
    connect(AddSourceButton, &QPushButton::clicked, this, &PlantWindow::addSource);
    connect(EditSourceButton, &QPushButton::clicked, this, &PlantWindow::editSource);
    connect(CopySourceButton, &QPushButton::clicked, this, &PlantWindow::copySource);
    connect(DeleteSourceButton, &QPushButton::clicked, this, &PlantWindow::deleteSource);
    return box;
}

QGroupBox* PlantWindow::createUseBox() {
    UseBox = new QGroupBox(this);
    UseBox->setObjectName(QStringLiteral("UseBox"));
    auto* layout = new QVBoxLayout(UseBox);
    UseTable = table(
        this, "UseTable",
        {QStringLiteral("Марка"), QStringLiteral("Способ окраски"), QStringLiteral("кг в год"),
         QStringLiteral("Окраска в день"), QStringLiteral("Сушка"), QStringLiteral("Дней"),
         QStringLiteral("Раздельно"), QStringLiteral("Состав"), QStringLiteral("Замечания")});
    layout->addWidget(UseTable, 1);
    UseMessagesLabel = new QLabel(this);
    UseMessagesLabel->setObjectName(QStringLiteral("UseMessagesLabel"));
    UseMessagesLabel->setWordWrap(true);
    UseMessagesLabel->setTextFormat(Qt::PlainText);
    UseMessagesLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    UseMessagesLabel->hide();
    layout->addWidget(UseMessagesLabel);
    auto* buttons = new QHBoxLayout;
    AddUseButton = button(this, buttons, "AddUseButton", QStringLiteral("Добавить…"));
    EditUseButton = button(this, buttons, "EditUseButton", QStringLiteral("Изменить…"));
    CopyUseButton = button(this, buttons, "CopyUseButton", QStringLiteral("Копировать"));
    DeleteUseButton = button(this, buttons, "DeleteUseButton", QStringLiteral("Удалить"));
    buttons->addSpacing(12);
    TakeUseButton = button(this, buttons, "TakeUseButton", QStringLiteral("Взять из источника…"));
    RenewUseButton =
        button(this, buttons, "RenewUseButton", QStringLiteral("Принять новые данные"));
    buttons->addStretch();
    layout->addLayout(buttons);
    // Choosing a use changes no figures, so only the buttons and the messages under the list are
    // renewed, not the totals.
    connect(UseTable, &QTableWidget::itemSelectionChanged, this, &PlantWindow::updateActions);
    connect(UseTable, &QTableWidget::cellDoubleClicked, this, &PlantWindow::editUse);
    connect(AddUseButton, &QPushButton::clicked, this, &PlantWindow::addUseHere);
    connect(EditUseButton, &QPushButton::clicked, this, &PlantWindow::editUse);
    connect(CopyUseButton, &QPushButton::clicked, this, &PlantWindow::copyUse);
    connect(DeleteUseButton, &QPushButton::clicked, this, &PlantWindow::deleteUse);
    connect(TakeUseButton, &QPushButton::clicked, this, &PlantWindow::takeUse);
    connect(RenewUseButton, &QPushButton::clicked, this, &PlantWindow::renewUse);
    return UseBox;
}

QGroupBox* PlantWindow::createTotalsBox() {
    TotalsBox = new QGroupBox(this);
    TotalsBox->setObjectName(QStringLiteral("TotalsBox"));
    auto* layout = new QVBoxLayout(TotalsBox);
    TotalsTable = table(
        this, "TotalsTable",
        {QStringLiteral("Код"), QStringLiteral("Вещество"), QStringLiteral("г/с\nдо очистки"),
         QStringLiteral("т/год\nдо очистки"), QStringLiteral("г/с\nпосле очистки"),
         QStringLiteral("т/год\nпосле очистки"), QStringLiteral("Предприятие, т/год\nдо очистки"),
         QStringLiteral("Предприятие, т/год\nпосле очистки")});
    // This overrides the row selection that table() sets, since nothing can be done with a single
    // substance.
    TotalsTable->setSelectionMode(QAbstractItemView::NoSelection);
    // The number of rows is fixed here, one for each substance of the totals. fillTotals rewrites
    // these rows and hides the empty ones instead of adding and removing any.
    TotalsTable->setRowCount(int(project::kTotalsCount));
    layout->addWidget(TotalsTable);
    PaymentLabel = new QLabel(this);
    PaymentLabel->setObjectName(QStringLiteral("PaymentLabel"));
    PaymentLabel->setWordWrap(true);
    PaymentLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(PaymentLabel);
    return TotalsBox;
}

QWidget* PlantWindow::createBottomRow() {
    // The buttons in a row, the status under them across the window: a line of the files written
    // would not fit beside the buttons of a narrow screen.
    auto* row = new QWidget(this);
    auto* rows = new QVBoxLayout(row);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout;
    auto* status = new QHBoxLayout;
    rows->addLayout(layout);
    rows->addLayout(status);
    ComputeAllButton = button(this, layout, "ComputeAllButton", QStringLiteral("Рассчитать все"));
    OpenReportButton = button(this, layout, "OpenReportButton", QStringLiteral("Открыть отчет"));
    PlantReportButton =
        button(this, layout, "PlantReportButton", QStringLiteral("Отчет по предприятию"));
    ExportButton = button(this, layout, "ExportButton", QStringLiteral("Экспорт сводки…"));
    ImportUsesButton = button(this, layout, "ImportUsesButton", QStringLiteral("Импорт расхода…"));
    ImportSourcesButton =
        button(this, layout, "ImportSourcesButton", QStringLiteral("Импорт источников…"));
    UndoButton = button(this, layout, "UndoButton", QStringLiteral("Отменить удаление"));
    ComputeProgress = new QProgressBar(this);
    ComputeProgress->setObjectName(QStringLiteral("ComputeProgress"));
    ComputeProgress->setMaximumWidth(220);
    ComputeProgress->hide();
    status->addWidget(ComputeProgress);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    StatusLabel->setTextFormat(Qt::PlainText);
    status->addWidget(StatusLabel, 1);
    // The stretch goes in after the working buttons and before CloseButton, which pushes that one
    // to the right edge. A button added after this line would stand at the right too.
    layout->addStretch();
    CloseButton = button(this, layout, "CloseButton", QStringLiteral("Закрыть"));
    connect(ComputeAllButton, &QPushButton::clicked, this, &PlantWindow::computeAll);
    connect(OpenReportButton, &QPushButton::clicked, this, &PlantWindow::openReport);
    connect(PlantReportButton, &QPushButton::clicked, this, &PlantWindow::openPlantReport);
    connect(ExportButton, &QPushButton::clicked, this, &PlantWindow::exportSummary);
    connect(ImportUsesButton, &QPushButton::clicked, this, &PlantWindow::importUses);
    connect(ImportSourcesButton, &QPushButton::clicked, this, &PlantWindow::importSources);
    connect(UndoButton, &QPushButton::clicked, this, &PlantWindow::undoDeletion);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    return row;
}

// A project released while the window was closed is opened again first. show() alone would leave
// an already visible window behind the others, hence raise and activateWindow.
void PlantWindow::showInFront() {
    reopenClosedProject();
    show();
    raise();
    activateWindow();
}

// The note and the remarks in the use list both rest on comparing with materials_, so both are
// renewed after the reading. The figures are left alone, as they follow the composition saved in
// the project. Without a user's file there is nothing to read again.
void PlantWindow::reloadMaterials() {
    if (materialsPath_.empty()) return;
    materials_ = readMaterialsFile(materialsPath_).loaded.materials;
    updateMaterialsNote();
    fillUses();
}

// The session holds the path as bytes in the file system's encoding, and decodeName turns them
// into text. Without a project the path is empty.
QString PlantWindow::projectPath() const {
    return session_ ? QFile::decodeName(QByteArray::fromStdString(session_->path())) : QString();
}

// Needs an open project: unlike projectPath, it reads the session without asking whether there is
// one.
QString PlantWindow::reportFolder() const {
    return QFile::decodeName(QByteArray::fromStdString(reportFolderOf(session_->path())));
}

// Brings every control in line with session_, whether a project is open or not. Call it after
// session_ has been replaced or reset, since the table model holds a plain pointer to the session
// until it is given the next one.
void PlantWindow::showProject() {
    // The flag is up only while the boxes are being filled; it is down again before the note and
    // the selection are renewed.
    showing_ = true;
    model_->show(session_.get());
    if (!session_) {
        FileLabel->setText(QStringLiteral(
            "Проект не открыт: создайте новый («Создать…») или откройте сохраненный."));
        PlantNameText->clear();
        PlantAddressText->clear();
        PerformerText->clear();
        PlantNotesText->clear();
        PaymentYearCombo->setCurrentIndex(0);
        PaymentCoefficientText->clear();
    } else {
        FileLabel->setText(QStringLiteral("Проект: ") + shownPath(projectPath()));
        const project::Plant& plant = session_->project().plant;
        PlantNameText->setText(qtText(plant.name));
        PlantAddressText->setText(qtText(plant.address));
        PerformerText->setText(qtText(plant.performer));
        PlantNotesText->setText(qtText(plant.notes));
        // Entry 0 serves both for a project without a year and for a year that is not in the list:
        // findData gives -1 for the latter, and max turns it into 0. The first listed year is
        // entry 1.
        PaymentYearCombo->setCurrentIndex(
            plant.paymentYear ? std::max(0, PaymentYearCombo->findData(*plant.paymentYear)) : 0);
        PaymentCoefficientText->setText(qtText(exactNumberText(plant.paymentCoefficient)));
    }
    showing_ = false;
    ReadOnlyLabel->setVisible(session_ && session_->readOnly());
    // The note belongs to the open file, so it goes with it and the status line becomes empty.
    if (!session_) fileNote_.clear();
    StatusLabel->setText(fileNote_);
    updateMaterialsNote();
    // The first source is chosen so that the lower tables have something to show. With no sources
    // the selection is cleared, and selectSource still refills both tables.
    selectSource(session_ && !session_->project().sources.empty() ? std::optional<std::size_t>(0)
                                                                  : std::nullopt,
                 std::nullopt);
}

// The row in the table is the index in the project's sources, so the table must list them in the
// project's order. Without a session the answer is empty whatever the view still holds.
std::optional<std::size_t> PlantWindow::selectedSource() const {
    const QModelIndexList rows = SourceTable->selectionModel()->selectedRows();
    if (!session_ || rows.isEmpty()) return std::nullopt;
    return std::size_t(rows.front().row());
}

// A result here implies that selectedSource has one as well; updateActions relies on this when it
// reads *source. The row is the index in that source's uses, as fillUses lays them out.
std::optional<std::size_t> PlantWindow::selectedUse() const {
    const QList<QTableWidgetItem*> items = UseTable->selectedItems();
    if (!selectedSource() || items.isEmpty()) return std::nullopt;
    return std::size_t(items.front()->row());
}

void PlantWindow::selectSource(std::optional<std::size_t> source, std::optional<std::size_t> use) {
    if (source) {
        const QModelIndex index = model_->index(int(*source), 0);
        SourceTable->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        SourceTable->setCurrentIndex(index);
        SourceTable->scrollTo(index);
    } else {
        SourceTable->selectionModel()->clearSelection();
    }
    // Called outright because the view reports only a change of selection. If row 0 was chosen and
    // is chosen again for changed data, no signal comes and the tables would keep the old
    // contents.
    sourceSelected();
    // The use can be selected only now that sourceSelected has filled its rows. An index past the
    // end is ignored: with 3 rows, use 3 selects nothing.
    if (use && int(*use) < UseTable->rowCount()) UseTable->selectRow(int(*use));
}

void PlantWindow::sourceSelected() {
    fillUses();
    fillTotals();
    updateActions();
}

void PlantWindow::fillUses() {
    // Taken before the rows are removed, since setRowCount(0) drops the selection.
    const std::optional<std::size_t> chosenUse = selectedUse();
    const std::optional<std::size_t> index = selectedSource();
    UseTable->setRowCount(0);
    if (!index) {
        UseBox->setTitle(QStringLiteral("Материалы источника"));
        updateActions();
        return;
    }
    const project::Source& source = session_->project().sources[*index];
    // Null when the source has no outcome; its uses are then listed without any mark of a fault.
    const project::SourceOutcome* outcome = session_->outcome(*index);
    UseBox->setTitle(QStringLiteral("Материалы источника № ") + qtText(source.number));
    UseTable->setRowCount(int(source.uses.size()));
    for (std::size_t i = 0; i < source.uses.size(); ++i) {
        const project::MaterialUse& use = source.uses[i];
        const CalculationInput& typed = use.input;
        QStringList remarks;
        QStringList details;
        // A use counts as faulty only when the outcome covers it and says so. The check on the
        // size matters because the outcome may hold fewer uses than the source does.
        const bool faulty = outcome && i < outcome->uses.size() && !outcome->uses[i].good();
        if (faulty) {
            remarks.append(QStringLiteral("ошибка в исх. данных, не вошел в итоги"));
            for (const std::string& message : outcome->uses[i].messages)
                details.append(qtText(message));
        }
        // This remark is independent of the fault: a use may carry both, joined by "; ". The cell
        // keeps the short remarks, and the full messages go into its tooltip, one to a line.
        if (project::differsFrom(use.material, materials_))
            remarks.append(QStringLiteral("состав в справочнике изменился"));
        const int row = int(i);
        UseTable->setItem(row, kBrand, cell(qtText(typed.brand)));
        UseTable->setItem(row, kMethod, cell(qtText(typed.method)));
        UseTable->setItem(row, kMass, cell(qtText(typed.annualMass), true));
        UseTable->setItem(row, kPainting,
                          cell(hoursAndMinutes(typed.paintingHours, typed.paintingMinutes)));
        UseTable->setItem(row, kDrying,
                          cell(hoursAndMinutes(typed.dryingHours, typed.dryingMinutes)));
        UseTable->setItem(row, kDays, cell(qtText(typed.workingDays), true));
        UseTable->setItem(
            row, kSplit,
            cell(typed.splitPaintingAndDrying ? QStringLiteral("да") : QStringLiteral("нет")));
        UseTable->setItem(row, kOrigin, cell(originText(use.material)));
        auto* remark = cell(remarks.join(QStringLiteral("; ")));
        remark->setToolTip(details.join(QLatin1Char('\n')));
        if (faulty) remark->setForeground(kFaultColour);
        UseTable->setItem(row, kRemarks, remark);
        // Every cell of the row carries the flag, so it can be read from whichever cell is at
        // hand.
        for (int column = 0; column < kUseColumns; ++column)
            UseTable->item(row, column)->setData(Qt::UserRole, faulty);
    }
    UseTable->resizeColumnsToContents();
    // The row is restored by its number, also when another source was chosen. If row 2 was
    // selected and the list now has two uses, nothing is selected.
    if (chosenUse && int(*chosenUse) < UseTable->rowCount()) UseTable->selectRow(int(*chosenUse));
    updateActions();
}

void PlantWindow::fillTotals() {
    const std::optional<std::size_t> index = selectedSource();
    // An index exists only with an open session, so the session needs no check of its own here.
    const project::SourceOutcome* outcome = index ? session_->outcome(*index) : nullptr;
    const std::optional<project::Totals> plant =
        session_ ? session_->plantGross() : std::optional<project::Totals>();
    const std::optional<project::Totals> plantAfter =
        session_ ? session_->plantEmitted() : std::optional<project::Totals>();
    TotalsBox->setTitle(index ? QStringLiteral("Итого по источнику № ") +
                                    qtText(session_->project().sources[*index].number) +
                                    QStringLiteral(" и по предприятию")
                              : QStringLiteral("Итого по предприятию"));
    // Zeros to refer to when there is no outcome. They serve the test for hiding a row; the cells
    // themselves stay blank in that case.
    const project::SubstanceTotal none{};
    // Each row's hidden state is set anew on every call, so a substance comes back once it has
    // figures. If the source gives 0 and the plant 0.4 t, the row stays; with neither an outcome
    // nor plant totals, all rows are hidden.
    for (std::size_t i = 0; i < project::kTotalsCount; ++i) {
        const project::SubstanceTotal& total = outcome ? outcome->totals[i] : none;
        const project::SubstanceTotal& emitted = outcome ? outcome->emitted[i] : none;
        // The totals' order: the aerosol, then the volatile substances.
        const Substance substance = i == 0 ? Substance::PaintAerosol : kVolatileSubstances[i - 1];
        // kSubstances is indexed by the enumerator's value, not by the row: row 1 is
        // kVolatileSubstances[0], whose value then finds the code and the name.
        const SubstanceFacts& facts = kSubstances[std::size_t(substance)];
        const int row = int(i);
        TotalsTable->setItem(row, kCode, cell(qtText(facts.code)));
        TotalsTable->setItem(row, kSubstanceName, cell(qtText(facts.tableName)));
        // A blank cell means not computed, while a computed zero is written as a number. The same
        // holds for the five columns that follow.
        TotalsTable->setItem(
            row, kSourceMax,
            cell(outcome ? numberText(total.maxOneTime, decimalSeparator_) : QString(), true));
        TotalsTable->setItem(
            row, kSourceGross,
            cell(outcome ? numberText(total.gross, decimalSeparator_) : QString(), true));
        TotalsTable->setItem(
            row, kSourceMaxAfter,
            cell(outcome ? numberText(emitted.maxOneTime, decimalSeparator_) : QString(), true));
        TotalsTable->setItem(
            row, kSourceGrossAfter,
            cell(outcome ? numberText(emitted.gross, decimalSeparator_) : QString(), true));
        TotalsTable->setItem(
            row, kPlantGross,
            cell(plant ? numberText((*plant)[i].gross, decimalSeparator_) : QString(), true));
        TotalsTable->setItem(
            row, kPlantGrossAfter,
            cell(plantAfter ? numberText((*plantAfter)[i].gross, decimalSeparator_) : QString(),
                 true));
        // As in the reports' tables: a substance nobody emits has no row.
        TotalsTable->setRowHidden(
            row, total.gross == 0 && (!plant || (*plant)[i].gross == 0) && total.maxOneTime == 0);
    }
    TotalsTable->resizeColumnsToContents();
    // The payment depends on the current year as well as on the project, so it is asked for on
    // each filling. Without one the label is empty.
    const std::optional<Payment> payment =
        session_ ? session_->plantPayment(project::yearNow()) : std::optional<Payment>();
    PaymentLabel->setText(payment ? qtText(project::paymentSummary(*payment, decimalSeparator_))
                                  : QString());
}

void PlantWindow::updateMaterialsNote() {
    int differing = 0;
    // A use at a time against the materials: beside the window for a plant of many.
    if (session_)
        runBeside([this, &differing, &project = session_->project()] {
            for (const project::Source& source : project.sources)
                for (const project::MaterialUse& use : source.uses)
                    if (project::differsFrom(use.material, materials_)) ++differing;
        });
    MaterialsNoteLabel->setText(
        QStringLiteral("Материалов, чей состав в справочнике изменился после их сохранения в "
                       "проекте: %1. Расчет идет по сохраненному составу, пока вы не примете "
                       "новые данные.")
            .arg(differing));
    // With no differences the note and its button disappear together, so the "0" set in the text
    // above is not seen.
    MaterialsNoteLabel->setVisible(differing > 0);
    RenewAllButton->setVisible(differing > 0);
    updateActions();
}

// Derives the state of every button from the session, the running work and the selection. Call it
// after any of these changes. A read-only project at rest has `open` and `idle` true but
// `changeable` false: it can be computed, exported and saved under another name, but not edited.
void PlantWindow::updateActions() {
    const bool open = session_ != nullptr;
    const bool idle = !busy();
    const bool changeable = open && idle && !session_->readOnly();
    const std::optional<std::size_t> source = selectedSource();
    const std::optional<std::size_t> use = selectedUse();
    NewButton->setEnabled(idle);
    OpenButton->setEnabled(idle);
    RecentButton->setEnabled(idle);
    SaveAsButton->setEnabled(open && idle);
    // The boxes become read-only instead of disabled, so their text can still be selected and
    // copied.
    for (QLineEdit* box :
         {PlantNameText, PlantAddressText, PerformerText, PlantNotesText, PaymentCoefficientText})
        box->setReadOnly(!changeable);
    PaymentYearCombo->setEnabled(changeable);
    RenewAllButton->setEnabled(changeable);
    AddSourceButton->setEnabled(changeable);
    EditSourceButton->setEnabled(changeable && source);
    CopySourceButton->setEnabled(changeable && source);
    DeleteSourceButton->setEnabled(changeable && source);
    AddUseButton->setEnabled(changeable && source);
    EditUseButton->setEnabled(changeable && use);
    CopyUseButton->setEnabled(changeable && use);
    DeleteUseButton->setEnabled(changeable && use);
    // Taking a use leaves the project as it is, so a selected use is enough, even in a read-only
    // project or during a computation.
    TakeUseButton->setEnabled(use.has_value());
    const project::MaterialUse* chosen =
        use ? &session_->project().sources[*source].uses[*use] : nullptr;
    // There must be something to renew: the button is on only while the saved composition differs
    // from the one in materials_.
    RenewUseButton->setEnabled(changeable && chosen &&
                               project::differsFrom(chosen->material, materials_));
    const bool anySource = open && !session_->project().sources.empty();
    ComputeAllButton->setEnabled(idle && anySource);
    OpenReportButton->setEnabled(idle && source);
    PlantReportButton->setEnabled(idle && anySource);
    ExportButton->setEnabled(idle && anySource);
    ImportUsesButton->setEnabled(changeable);
    ImportSourcesButton->setEnabled(changeable);
    // An empty text means there is no deletion to undo. Otherwise it names what would come back,
    // and the tooltip shows it.
    const std::string deletion = open ? session_->lastDeletion() : std::string();
    UndoButton->setEnabled(changeable && !deletion.empty());
    UndoButton->setToolTip(deletion.empty() ? QString()
                                            : QStringLiteral("Вернуть ") + qtText(deletion));

    // The selected use's own messages, under the list.
    QStringList lines;
    // Messages are listed whether or not the use is faulty, so those of a use that did enter the
    // totals are seen here too.
    if (chosen) {
        const project::SourceOutcome* outcome = session_->outcome(*source);
        if (outcome && *use < outcome->uses.size())
            for (const std::string& message : outcome->uses[*use].messages)
                lines.append(qtText(message));
        if (project::differsFrom(chosen->material, materials_))
            lines.append(QStringLiteral("Состав марки ") + qtText(chosen->input.brand) +
                         QStringLiteral(" в справочнике не тот, с которым материал сохранен: "
                                        "«Принять новые данные» берет новый."));
    }
    UseMessagesLabel->setText(lines.join(QLatin1Char('\n')));
    UseMessagesLabel->setVisible(!lines.isEmpty());
}

// Gives the numbers of all sources but one, for which a project must be open. An index never
// equals an empty optional, so without `except` every number is returned. For the numbers 1, 2, 3
// and `except` 1 the result is 1, 3, as the index counts from 0.
std::vector<std::string> PlantWindow::otherNumbers(std::optional<std::size_t> except) const {
    std::vector<std::string> numbers;
    const std::vector<project::Source>& sources = session_->project().sources;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (i != except) numbers.push_back(sources[i].number);
    return numbers;
}

}  // namespace tarvesko
