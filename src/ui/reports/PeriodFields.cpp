/*
 * Pairs two calendar date editors, laid out as "日期:" from "到" to, and reads or writes them
 * together as one ReportPeriod.
 */
#include "ui/reports/PeriodFields.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace lumeno::ui {

namespace {

QDateEdit *dateEdit(QWidget *parent, const QString &name)
{
    // Both edits start at today's date, so period() gives a one-day period until setPeriod or the
    // user changes them.
    auto *edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

PeriodFields::PeriodFields(QWidget *parent)
    : QWidget(parent), m_from(dateEdit(this, QStringLiteral("PeriodFrom"))),
      m_to(dateEdit(this, QStringLiteral("PeriodTo")))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("日期:"), this));
    layout->addWidget(m_from);
    layout->addWidget(new QLabel(QStringLiteral("到"), this));
    layout->addWidget(m_to);
}

ReportPeriod PeriodFields::period() const
{
    // The dates are passed through as entered, with no reordering.
    return {m_from->date(), m_to->date()};
}

void PeriodFields::setPeriod(const ReportPeriod &period)
{
    m_from->setDate(period.from);
    m_to->setDate(period.to);
}

} // namespace lumeno::ui
