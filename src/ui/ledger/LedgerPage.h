#pragma once
// The ledger list of the 记账 page with its five views, totals and detail pane, and the
// place where the entry dialogs open beside it.

#include "core/ledger/LedgerList.h"

#include <QColor>
#include <QWidget>

class QComboBox;
class QLabel;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class DataGrid;
class EntryDialogHost;
class RecordTableModel;
class LedgerDetailPane;

class LedgerPage : public QWidget
{
    Q_OBJECT
public:
    // Who asks for the list to be read again.
    enum class RefreshSource {
        Login,    // back to the first view
        Selector, // the view chosen in the selector
        Current,  // the view as it stands
    };

    explicit LedgerPage(TDM &dm, QWidget *parent = nullptr);

    // Reads the list again, staying at the same row number.
    void RefreshLedger(RefreshSource source);
    // What the items of 账目一览 do: set the selector to a view (1 to 5) and act as its change.
    void chooseFilter(int filter);
    int filter() const;

    bool isOpen() const { return m_open; }
    // Something the list shows changed elsewhere (an account); read again when next shown.
    void markStale() { m_stale = true; }
    bool isStale() const { return m_stale; }
    // The page became the shown one.
    void entered();

    bool isEmpty() const { return m_rows.isEmpty(); }
    const QList<LedgerRow> &rows() const { return m_rows; }
    // The batch under the cursor, or nullptr.
    const LedgerRow *current() const;
    int currentRow() const;
    void setCurrentRow(int row);

    // Shows the grid that fits the current batch's lines (after its row change was told).
    void showLinesOfCurrent();
    // Saves an edited memo of the batch it belongs to.
    void SaveMemo();
    // Before the list is read again or a batch goes: pending memo saved, lines let go.
    void closeList();

    QComboBox *filterSelector() const { return m_selector; }
    DataGrid *grid() const { return m_grid; }
    LedgerDetailPane *detailPane() const { return m_pane; }
    EntryDialogHost *dialogHost() const { return m_host; }
    QLabel *totalsLabel() const { return m_totals; }

    // The colours of the type and amount cells.
    static QColor raisingColor() { return QColor(0x1f, 0x5f, 0xbf); }
    static QColor loweringColor() { return QColor(0xc6, 0x28, 0x28); }
    static QColor otherColor() { return QColor(0x2e, 0x7d, 0x32); }

signals:
    // The batch under the cursor changed (also to none).
    void currentChanged();
    // Right click or double click on the list, at this place on the screen.
    void menuRequested(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectorChanged();
    void rowChanged(int row);
    void bindMemo(const LedgerRow *row);

    TDM &m_dm;
    QList<LedgerRow> m_rows;
    bool m_open = false;
    bool m_stale = false;
    int m_memoBatchId = 0;
    RecordTableModel *m_model;
    QComboBox *m_selector;
    QLabel *m_title;
    DataGrid *m_grid;
    QLabel *m_totals;
    EntryDialogHost *m_host;
    LedgerDetailPane *m_pane;
};

} // namespace lumeno::ui
