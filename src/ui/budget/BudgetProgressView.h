#pragma once
// A month's budgets as a table: the category, its budget, what was spent (or received)
// and what is left, and the share used drawn as a bar, green under 80%, orange up to 100%
// and red beyond.

#include "core/budget/Budgets.h"

#include <QTableWidget>

namespace lumeno::ui {

class BudgetProgressView : public QTableWidget
{
    Q_OBJECT
public:
    explicit BudgetProgressView(QWidget *parent = nullptr);

    void setProgress(const QList<BudgetProgress> &rows, BusinessKind kind);
    const QList<BudgetProgress> &progress() const { return m_rows; }

    static QColor colourOf(BudgetLevel level);
    // For a narrow panel: the columns share the width, cut texts end in "…" (each cell's
    // tip holds its whole text).
    void fitColumnsToWidth();
    // The height that shows the header and `rows` rows.
    int heightForRows(int rows) const;
    // The texts of a row as shown, for tests and the screen alike.
    QStringList rowTexts(int row) const;

private:
    QList<BudgetProgress> m_rows;
};

} // namespace lumeno::ui
