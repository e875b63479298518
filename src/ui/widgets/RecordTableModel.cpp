/*
 * Serves a table of named fields in one of two modes, fixed at construction: rows held in m_rows,
 * or bound mode, where a RowCount callback exists and each column reads and writes through its own
 * Getter and Setter. isBound() picks the branch in every accessor. Edits to held rows go to the
 * page's writer, which shows the new value with setRow. Edits in bound mode re-read the row
 * through rowChanged.
 */
#include "ui/widgets/RecordTableModel.h"

namespace lumeno::ui {

RecordTableModel::RecordTableModel(const QStringList &fields, QObject *parent)
    : QAbstractTableModel(parent), m_fields(fields)
{}

RecordTableModel::RecordTableModel(RowCount rowCount, QObject *parent)
    : QAbstractTableModel(parent), m_rowCount(std::move(rowCount))
{}

void RecordTableModel::setRows(const QList<QVariantList> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void RecordTableModel::setRow(int row, const QVariantList &values)
{
    // setRow does nothing in bound mode or for a row outside the held list.
    if (isBound() || row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = values;
    rowChanged(row);
}

QVariant RecordTableModel::value(int row, const QString &field) const
{
    const qsizetype c = m_fields.indexOf(field);
    if (row < 0 || row >= rowCount() || c < 0)
        return {};
    // A held row shorter than the field list gives an invalid QVariant for the missing columns.
    // m_access lines up with m_fields only because addField appends to both together.
    return isBound() ? m_access.at(c).get(row) : m_rows[row].value(c);
}

int RecordTableModel::rowOf(const QString &field, const QVariant &value) const
{
    if (!m_fields.contains(field))
        return -1;
    // A linear scan: when several rows hold the value, the lowest row wins.
    for (int r = 0; r < rowCount(); ++r)
        if (this->value(r, field) == value)
            return r;
    return -1;
}

void RecordTableModel::addField(const QString &name, Getter get, Setter set)
{
    // A reset is needed because the column count changes.
    beginResetModel();
    m_fields.append(name);
    m_access.append({std::move(get), std::move(set)});
    endResetModel();
}

void RecordTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

void RecordTableModel::rowChanged(int row)
{
    // With no fields, index(row, -1) would be invalid, so no signal is sent.
    if (row >= 0 && row < rowCount() && !m_fields.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return isBound() ? m_rowCount() : int(m_rows.size());
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), m_fields.at(index.column()));
}

bool RecordTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (!isBound())
        return m_writer(index.row(), m_fields.at(index.column()), value);
    if (!m_access.at(index.column()).set(index.row(), value))
        return false;
    rowChanged(index.row());
    return true;
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // In bound mode a cell is editable when its field has a setter. In held mode it needs both a
    // writer and the field named in setEditableFields; without setWriter, no cell is editable.
    const bool editable = isBound() ? bool(m_access.at(index.column()).set)
                                    : m_writer && m_editable.contains(m_fields.at(index.column()));
    if (editable)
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
