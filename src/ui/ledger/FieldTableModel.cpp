/*
 * Serves a table whose row count comes from a callback. Its columns are added one at a time, each
 * with a name used as header, a getter and an optional setter, both called by row index. The model
 * stores no values: reload and rowChanged are how the owner reports that the rows behind the
 * callbacks changed.
 */
#include "ui/ledger/FieldTableModel.h"

namespace lumeno::ui {

FieldTableModel::FieldTableModel(RowCount rowCount, QObject *parent)
    : QAbstractTableModel(parent), m_rowCount(std::move(rowCount))
{
}

void FieldTableModel::addField(const QString &name, Getter get, Setter set)
{
    // Adding a column is announced as a full reset, since the column count changes.
    beginResetModel();
    m_fields.append({name, std::move(get), std::move(set)});
    endResetModel();
}

void FieldTableModel::reload()
{
    beginResetModel();
    // Nothing is cached, so an empty reset is enough for views to read the row count and every
    // value again.
    endResetModel();
}

void FieldTableModel::rowChanged(int row)
{
    // Out-of-range rows, and a model without fields (where no valid column range exists), are
    // ignored.
    if (row >= 0 && row < rowCount() && !m_fields.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
}

int FieldTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount();
}

int FieldTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant FieldTableModel::data(const QModelIndex &index, int role) const
{
    // Only display and edit roles carry values; any other role, alignment for example, gets an
    // empty QVariant.
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_fields.at(index.column()).get(index.row());
}

bool FieldTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    const Field &f = m_fields.at(index.column());
    // A read-only field, or a setter that returns false, leaves the row untouched and reports
    // failure to the view.
    if (!f.set || !f.set(index.row(), value))
        return false;
    // The whole row is reported, since one setter may change other fields of the same row.
    rowChanged(index.row());
    return true;
}

Qt::ItemFlags FieldTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_fields.at(index.column()).set)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant FieldTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_fields.size())
        return {};
    return m_fields.at(section).name;
}

} // namespace lumeno::ui
