#pragma once
// The table a DataGrid shows: the configured columns over any flat item model, with
// display formats, pick lists, row styles, and the footer sums kept in step with the rows.

#include "core/data/Money.h"
#include "ui/widgets/GridColumn.h"
#include "ui/widgets/GridRow.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <optional>

namespace lumeno::ui {

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source);
    QAbstractItemModel *sourceModel() const { return m_source; }

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    // The configured column showing `name` (matched against fields, then captions); -1 if none.
    int columnOf(const QString &name) const;

    void setPickList(int column, const QStringList &keys, const QStringList &names);
    void setColumnVisible(int column, bool visible) { m_columns[column].visible = visible; }

    // Cells are editable only when the grid, the column and the source all allow it.
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }

    // Stylers run in the order added; each may limit itself to some fields.
    void addRowStyler(const RowStyler &styler, const QStringList &fields);
    void clearRowStylers();
    void setTitleStyle(const CellStyle &style);

    // The stored value of a field in a source row; invalid when the field is unknown.
    QVariant sourceValue(int row, const QString &field) const;
    int sourceColumn(const QString &field) const;

    // Footers. A Sum footer follows the rows; a Value footer holds what was set last.
    Money sum(int column) const { return m_sums.value(column); }
    void setFooterValue(int column, Money value);
    void setFooterText(int column, const QString &text);
    QString footerText(int column) const;

    // The text a cell shows.
    QString displayText(int row, int column) const;
    static QString formatValue(const QVariant &value, GridFormat format, int decimals);
    // A money-like value: an INTEGER count of 1/10000 or a Money; NULL and empty give nothing.
    static std::optional<Money> moneyOf(const QVariant &value);
    static bool isNumeric(GridFormat format);
    // Where a column's text sits, in its cells and in its footer.
    Qt::Alignment alignment(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Reads lazily fetched rows until there are more than `row` (or all of them).
    void fetchBeyond(int row);

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A footer text or a sum changed.
    void footersChanged();

private:
    struct Styler {
        RowStyler fn;
        QStringList fields;
    };

    void connectSource();
    void mapFields();
    void recomputeSums();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void sourceHeaderChanged();
    CellStyle cellStyle(int row, int column) const;
    QString pickName(const GridColumn &col, const QVariant &key) const;
    QModelIndex sourceIndex(int row, int column) const;
    bool hasSumColumns() const;

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    QList<GridColumn> m_columns;
    QList<int> m_sourceColumns;
    QHash<QString, int> m_fieldIndex; // lower-case field name -> source column
    QHash<int, Money> m_sums;
    QHash<int, Money> m_footerValues;
    QList<Styler> m_stylers;
    CellStyle m_titleStyle;
    mutable QHash<int, QList<CellStyle>> m_styleCache;
    bool m_editable = false;
    bool m_fetchingAll = false;
    bool m_sourceResetting = false;
};

} // namespace lumeno::ui
