#pragma once
// The grid every page shows its lists in: configured columns over an item model, a
// footer row with sums or set values, row colours, pick lists and in-place editing.

#include "core/data/Money.h"
#include "ui/widgets/GridColumn.h"
#include "ui/widgets/GridRow.h"

#include <QFrame>

class QAbstractItemModel;
class QScrollBar;
class QTableView;

namespace lumeno::ui {

class GridFooter;
class GridModel;

class DataGrid : public QFrame
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    // Columns are matched to the model's fields by name, case-insensitively.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    // The column showing a field (or with that caption); -1 if none.
    int columnIndex(const QString &field) const;

    // The model is not owned; it may be re-read at will (the row position is kept).
    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const;
    QTableView *view() const { return m_view; }
    GridModel *gridModel() const { return m_model; }

    // The other shown columns size to their content and this one takes the room left, so
    // that no column hides beyond the edge of a narrow grid.
    void setFillColumn(const QString &field);

    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    void setPickList(const QString &field, const QStringList &keys, const QStringList &names);

    // The footer row shows when some column has a footer, unless switched off; sums are
    // kept either way.
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void setFooterValue(const QString &field, Money value);
    void setFooterText(const QString &field, const QString &text);
    QString footerText(const QString &field) const;
    Money sum(const QString &field) const;

    void setEditable(bool editable);
    bool isEditable() const;
    void setMultiSelect(bool multi);
    // Selected rows in ascending order.
    QList<int> selectedRows() const;

    int rowCount() const;
    int currentRow() const;
    void setCurrentRow(int row);
    // After the model is re-read, go back to the same row number (clamped); otherwise
    // to the first row.
    void setKeepRowOnReset(bool keep) { m_keepRow = keep; }

    QVariant value(int row, const QString &field) const;
    QVariant currentValue(const QString &field) const;
    QString displayText(int row, int column) const;

    void addRowStyler(const RowStyler &styler, const QStringList &fields = {});
    void clearRowStylers();
    void setTitleStyle(const CellStyle &style);

signals:
    void currentRowChanged(int row);
    // Double click or Enter on a row that is not being edited.
    void rowActivated(int row);
    void footerChanged();

private:
    void applyColumnLayout();
    void updateFooterVisibility();
    void restoreRowAfterReset();
    void fitColumns();

    GridModel *m_model;
    QTableView *m_view;
    GridFooter *m_footer;
    QScrollBar *m_hbar;
    bool m_footerWanted = true;
    bool m_keepRow = true;
    int m_rowBeforeReset = -1;
    QString m_fillField;
};

} // namespace lumeno::ui
