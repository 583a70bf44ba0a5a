// SPDX-License-Identifier: MIT
#include "ui/project/source_table_model.h"

#include <QColor>

#include "project/session/project_session.h"
#include "ui/common/qt_text.h"
#include "ui/project/project_texts.h"

namespace tarvesko {

// Feeds a table view with one row for each source of the session's project. Nothing is cached:
// rowCount and data go to the session through session_ at each call, so whoever changes the
// project has to announce it, with reset when sources come, go or move, and with rowChanged when
// the content of one row differs. Without a session the table has no rows but keeps its columns
// and headings.
SourceTableModel::SourceTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void SourceTableModel::show(const project::ProjectSession* session) {
    beginResetModel();
    session_ = session;
    endResetModel();
}

void SourceTableModel::reset() {
    beginResetModel();
    endResetModel();
}

void SourceTableModel::rowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

// A valid parent is a cell, and the cells of a flat table have no children, hence 0.
int SourceTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !session_ ? 0 : int(session_->project().sources.size());
}

int SourceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant SourceTableModel::data(const QModelIndex& index, int role) const {
    if (!session_ || !index.isValid()) return {};
    const std::size_t row = std::size_t(index.row());
    // The row is used as a position in sources without a check, so the view must have been told of
    // a shorter list before it asks again.
    const project::Source& source = session_->project().sources[row];
    const project::SourceOutcome* outcome = session_->outcome(row);
    // The outcome may be null, so it is tested before its count is read. A state cell with no
    // erroneous use falls through to the empty value below, which leaves the view its usual
    // colour.
    if (role == Qt::ForegroundRole && index.column() == kState && outcome &&
        outcome->erroneousUses > 0)
        return QColor(0xb0, 0x00, 0x00);
    if (role == Qt::TextAlignmentRole && index.column() == kUses)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case kNumber:
            return qtText(source.number);
        case kName:
            return qtText(source.name);
        case kWorkshop:
            return qtText(source.workshop);
        case kSimultaneous:
            return source.simultaneous ? QStringLiteral("да") : QStringLiteral("нет");
        case kUses:
            return int(source.uses.size());
        case kState:
            return outcomeText(source, outcome);
        default:
            return {};
    }
}

QVariant SourceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kNumber:
            return QStringLiteral("№ источника");
        case kName:
            return QStringLiteral("Наименование");
        case kWorkshop:
            return QStringLiteral("Цех, участок");
        case kSimultaneous:
            return QStringLiteral("Одновременно");
        case kUses:
            return QStringLiteral("Материалов");
        case kState:
            return QStringLiteral("Расчет");
        default:
            return {};
    }
}

}  // namespace tarvesko
