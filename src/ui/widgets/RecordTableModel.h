#pragma once
// Rows of named fields for a DataGrid, which finds its columns by these names. The rows
// are either held here (set at once, edited cells go to the page's writer) or kept by
// the page and read and written through per-field callbacks.

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace lumeno::ui {

class RecordTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Returns whether the value was taken; the writer updates a held row itself with setRow.
    using Writer = std::function<bool(int row, const QString &field, const QVariant &value)>;
    using RowCount = std::function<int()>;
    using Getter = std::function<QVariant(int row)>;
    // Returns whether the value was taken; the row is then re-read.
    using Setter = std::function<bool(int row, const QVariant &value)>;

    // Rows held by the model.
    explicit RecordTableModel(const QStringList &fields, QObject *parent = nullptr);
    // Rows kept by the page; fields are added with their callbacks.
    explicit RecordTableModel(RowCount rowCount, QObject *parent = nullptr);

    const QStringList &fields() const { return m_fields; }

    // Held rows. Replaces all rows at once, so that a grid over the model keeps its row number.
    void setRows(const QList<QVariantList> &rows);
    void setRow(int row, const QVariantList &values);
    QVariant value(int row, const QString &field) const;
    // The first row whose field holds the value; -1 if none.
    int rowOf(const QString &field, const QVariant &value) const;
    void setEditableFields(const QStringList &fields) { m_editable = fields; }
    void setWriter(Writer writer) { m_writer = std::move(writer); }

    // Rows kept by the page. A field without a setter is read-only.
    void addField(const QString &name, Getter get, Setter set = {});
    // The rows were replaced: everything is read again.
    void reload();
    // One row's values changed.
    void rowChanged(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Horizontal headers are the field names, which is how a DataGrid finds its columns.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Access {
        Getter get;
        Setter set;
    };

    bool isBound() const { return bool(m_rowCount); }

    QStringList m_fields;
    // Held rows.
    QList<QVariantList> m_rows;
    QStringList m_editable;
    Writer m_writer;
    // Rows kept by the page.
    RowCount m_rowCount;
    QList<Access> m_access;
};

} // namespace lumeno::ui
