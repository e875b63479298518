#pragma once
// A read-only look at one row of the model under a DataGrid, by field name; row
// stylers receive it to decide how the row is drawn.

#include "core/data/Money.h"
#include "ui/widgets/CellStyle.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace lumeno::ui {

class GridModel;

class GridRow
{
public:
    GridRow(const GridModel *model, int row) : m_model(model), m_row(row) {}

    int row() const { return m_row; }
    // The stored value of a field of the model (not its shown text); invalid when unknown.
    QVariant value(const QString &field) const;
    // A money field read as the book stores it; NULL reads as 0.
    Money money(const QString &field) const;
    int integer(const QString &field) const { return value(field).toInt(); }
    QString text(const QString &field) const { return value(field).toString(); }
    bool isNull(const QString &field) const;

private:
    const GridModel *m_model;
    int m_row;
};

// Decides the look of a row; an empty CellStyle leaves the row as it is.
using RowStyler = std::function<CellStyle(const GridRow &row)>;

} // namespace lumeno::ui
