/*
 * Holds a table of rows, each a list of values in the order of the field list given at
 * construction; headers and column lookups work by field name. The rows are replaced as a whole or
 * one at a time from outside. An edit is never stored here: setData hands it to the writer, which
 * must call setRow itself to change what the model shows.
 */
#include "ui/entry/RecordTableModel.h"

namespace lumeno::ui {

RecordTableModel::RecordTableModel(const QStringList &fields, QObject *parent)
    : QAbstractTableModel(parent), m_fields(fields)
{
}

void RecordTableModel::setRows(const QList<QVariantList> &rows)
{
    // A full reset makes every attached view re-read both the row count and the values.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void RecordTableModel::setRow(int row, const QVariantList &values)
{
    // A row index out of range is ignored, so it never adds rows.
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = values;
    // The change covers every column of the row; for example, with four fields that is columns 0
    // through 3.
    emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
}

QVariant RecordTableModel::value(int row, const QString &field) const
{
    const qsizetype c = m_fields.indexOf(field);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    // A row shorter than the field list gives an empty QVariant for the missing field.
    return m_rows[row].value(c);
}

int RecordTableModel::rowOf(const QString &field, const QVariant &value) const
{
    const qsizetype c = m_fields.indexOf(field);
    if (c < 0)
        return -1;
    // A linear scan that returns the first match, so duplicate values resolve to the lowest row.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].value(c) == value)
            return r;
    return -1;
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    // Only the display and edit roles carry values; every other role is empty.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows.value(index.row()).value(index.column());
}

bool RecordTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Without a writer, or for a field not listed as editable, the edit is refused and nothing
    // changes.
    if (!index.isValid() || role != Qt::EditRole || !m_writer || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return m_writer(index.row(), m_fields.at(index.column()), value);
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editability is decided by field name, not by column position.
    if (m_editable.contains(m_fields.at(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_fields.size())
        return {};
    return m_fields.at(section);
}

} // namespace lumeno::ui
