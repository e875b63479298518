/*
 * Reads one row's fields by name through the model's sourceValue; money reads blank or unreadable
 * values as zero, and isNull counts invalid values as null.
 */
#include "ui/widgets/GridRow.h"

#include "ui/widgets/GridModel.h"

namespace lumeno::ui {

QVariant GridRow::value(const QString &field) const
{
    return m_model->sourceValue(m_row, field);
}

Money GridRow::money(const QString &field) const
{
    return GridModel::moneyOf(value(field)).value_or(Money());
}

bool GridRow::isNull(const QString &field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

} // namespace lumeno::ui
