#pragma once
// A flat table over rows kept elsewhere, one column per named field, so that a DataGrid
// finds its fields by name; values are read and written through callbacks by row.

#include <QAbstractTableModel>
#include <QList>
#include <functional>

namespace lumeno::ui {

class FieldTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using RowCount = std::function<int()>;
    using Getter = std::function<QVariant(int row)>;
    // Returns whether the value was taken.
    using Setter = std::function<bool(int row, const QVariant &value)>;

    explicit FieldTableModel(RowCount rowCount, QObject *parent = nullptr);

    // A field without a setter is read-only.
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
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Field {
        QString name;
        Getter get;
        Setter set;
    };

    RowCount m_rowCount;
    QList<Field> m_fields;
};

} // namespace lumeno::ui
