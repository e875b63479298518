#pragma once
// The "股票查询" sub-page: a search field with "查询" over the stock list, whose "行情" and
// "投资建议" cells are links to the stock's pages.

#include "core/online/StockDirectory.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class DataGrid;

class StockListPage : public QWidget
{
    Q_OBJECT
public:
    explicit StockListPage(TDM &dm, QWidget *parent = nullptr);

    // Lists one market ("HA" ... "SJ").
    void ShowMarket(const QString &code);
    // Lists what the search field finds. False, after a warning, when the field is blank.
    bool Search();

    QLineEdit *searchEdit() const { return m_edit; }
    QPushButton *searchButton() const { return m_button; }
    DataGrid *grid() const { return m_grid; }
    const QList<StockRow> &rows() const { return m_rows; }

    // Runs a click on a cell as the user's click does.
    void clickCell(int row, int column);
    // The link a column holds.
    StockDirectory::Link linkOfColumn(int column) const;

signals:
    void searchRequested();
    void linkClicked(lumeno::StockDirectory::Link link, const lumeno::StockRow &row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QList<StockRow> &rows);

    TDM &m_dm;
    QLineEdit *m_edit;
    QPushButton *m_button;
    DataGrid *m_grid;
    QStandardItemModel *m_model;
    QList<StockRow> m_rows;
};

} // namespace lumeno::ui
