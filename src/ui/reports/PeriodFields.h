#pragma once
// "日期:" from-date "到" to-date, as the statistics tabs ask for a period.

#include "core/reports/ReportPeriod.h"

#include <QWidget>

class QDateEdit;

namespace lumeno::ui {

class PeriodFields : public QWidget
{
    Q_OBJECT
public:
    explicit PeriodFields(QWidget *parent = nullptr);

    ReportPeriod period() const;
    void setPeriod(const ReportPeriod &period);

    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }

private:
    QDateEdit *m_from;
    QDateEdit *m_to;
};

} // namespace lumeno::ui
