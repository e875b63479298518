#pragma once
// The preview of an import as a table: one row per bill row, what it becomes, and
// whether it will be written. Possible duplicates carry a tick box the user may set.

#include "core/import/ImportPlan.h"

#include <QAbstractTableModel>
#include <QHash>

namespace lumeno::ui {

class ImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Chosen, Line, Date, Flow, Amount, Counterparty, Item, Account, Category, State, ColumnCount };

    explicit ImportPreviewModel(QObject *parent = nullptr);

    void setPlan(const ImportPlan *plan, const QHash<int, QString> &accountNames,
                 const QHash<int, QString> &categoryNames);
    const PlannedRow *rowAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    // The user ticked or unticked a possible duplicate on that bill line.
    void tickChanged(int line, bool ticked);

private:
    // Readable rows and the rows that could not be read, in file order.
    struct Entry {
        const PlannedRow *planned = nullptr;
        BadRow bad;
    };
    QList<Entry> m_entries;
    QHash<int, QString> m_accounts;
    QHash<int, QString> m_categories;
};

} // namespace lumeno::ui
