#pragma once
// Financial plans: listed by status, searched by name and text, added for the month
// ahead of a day.

#include "core/records/RecordBook.h"

#include <QDate>

namespace lumeno {

class TDM;

class PlanInfoBook : public RecordBook
{
    Q_OBJECT
public:
    explicit PlanInfoBook(TDM &dm, QObject *parent = nullptr);

    // The entries of the status filter, "显示所有" first.
    static QStringList statusFilters();
    static QStringList statuses();
    // The plans of a filter entry, in the order they were made.
    void ShowStatus(const QString &filter);
    // "查询": plans of every status whose name or text contains `text` as typed.
    void Query(const QString &text);
    // "增加" on `today`: a running plan "新计划" from today to the day before the same day
    // of next month.
    int Add(const QDate &today);
    // The last day of a plan begun on `begin`: one month later (clamped to the month's
    // end), less one day.
    static QDate planEnd(const QDate &begin);
};

} // namespace lumeno
