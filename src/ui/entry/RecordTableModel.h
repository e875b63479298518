#pragma once
// Rows of named fields for a DataGrid, read by the page from the core and re-read at
// will; an edited cell goes to the page's writer, which stores it and updates the row.

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace lumeno::ui {

class RecordTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Returns whether the value was taken; the writer updates the row itself with setRow.
    using Writer = std::function<bool(int row, const QString &field, const QVariant &value)>;

    explicit RecordTableModel(const QStringList &fields, QObject *parent = nullptr);

    const QStringList &fields() const { return m_fields; }
    // Replaces all rows at once, so that a grid over the model keeps its row number.
    void setRows(const QList<QVariantList> &rows);
    void setRow(int row, const QVariantList &values);
    QVariant value(int row, const QString &field) const;
    // The first row whose field holds the value; -1 if none.
    int rowOf(const QString &field, const QVariant &value) const;

    void setEditableFields(const QStringList &fields) { m_editable = fields; }
    void setWriter(Writer writer) { m_writer = std::move(writer); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Horizontal headers are the field names, which is how a DataGrid finds its columns.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    QStringList m_editable;
    Writer m_writer;
};

} // namespace lumeno::ui
