#pragma once
// "到期的周期账": every occurrence of the recurring entries that has come due, in date
// order. For the chosen one: 记账 posts it as it stands, 改金额记账 asks for this
// occurrence's amount first, 跳过 moves on without an entry, 稍后 leaves it (and the
// later ones of the same entry) to be asked again next time.

#include "core/recurring/RecurringPosting.h"

#include <QDate>
#include <QDialog>
#include <QSet>

class QLabel;
class QPushButton;
class QTableWidget;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class DueListDialog : public QDialog
{
    Q_OBJECT
public:
    DueListDialog(TDM &dm, const QDate &today, QWidget *parent = nullptr);

    // Reads the due occurrences again; closes the list when none is left.
    void Reload();
    const QList<DueOccurrence> &rows() const { return m_rows; }
    QTableWidget *grid() const { return m_grid; }
    void setCurrentRow(int row);

    void PostCurrent();
    void PostCurrentChanged();
    void SkipCurrent();
    void LaterCurrent();

signals:
    // Something was posted or skipped.
    void handled();

private:
    const DueOccurrence *current() const;
    void updateButtons();
    void done(RecurringPosting::Outcome outcome);

    TDM &m_dm;
    QDate m_today;
    QList<DueOccurrence> m_rows;
    QSet<int> m_later;
    QLabel *m_text;
    QTableWidget *m_grid;
    QPushButton *m_post;
    QPushButton *m_postChanged;
    QPushButton *m_skip;
    QPushButton *m_laterButton;
    QPushButton *m_close;
};

} // namespace lumeno::ui
