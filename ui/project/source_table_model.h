// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractTableModel>

namespace tarvesko {

namespace project {
class ProjectSession;
}

// The sources of the open project as the window lists them: number, name, workshop, whether the
// materials are used at the same time, how many there are, and the state of the computation.
// It reads the session as the view asks, so that a plant of a thousand sources lists at once.
class SourceTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { kNumber, kName, kWorkshop, kSimultaneous, kUses, kState, kColumns };

    explicit SourceTableModel(QObject* parent = nullptr);

    // The session shown (none: an empty list); it must outlive its showing.
    void show(const project::ProjectSession* session);
    // The session's sources have changed in number or order.
    void reset();
    // One source's row, or its outcome, has changed.
    void rowChanged(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const project::ProjectSession* session_ = nullptr;
};

}  // namespace tarvesko
