#pragma once
// The stocks held in the investment accounts, beside their list on the "账户管理" page:
// code, name, quantity and cost price edited in place, holdings added and deleted by hand.

#include "core/ledger/Holdings.h"

#include <QWidget>

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class ActionList;
class DataGrid;
class RecordTableModel;

class HoldingsPanel : public QWidget
{
    Q_OBJECT
public:
    HoldingsPanel(TDM &dm, ActionList &actions, QWidget *parent = nullptr);

    // Reads the holdings with shares again, keeping the row number.
    void Reload();
    // "增加": a holding of nothing, saved at once and put into edit; it stays listed until
    // the list is read again.
    void addHolding();
    // "删除": the current holding, after asking.
    void deleteHolding();

    int rowCount() const { return int(m_holdings.size()); }
    const QList<Holding> &holdings() const { return m_holdings; }
    DataGrid *grid() const { return m_grid; }

private:
    bool store(int row, const Holding &changed);
    // Takes in (or refuses) what an open cell editor holds, as leaving the cell does.
    void finishCellEdit();

    TDM &m_dm;
    QList<Holding> m_holdings;
    RecordTableModel *m_model;
    DataGrid *m_grid;
};

} // namespace lumeno::ui
