#pragma once
// The diary: one entry per day, week, month or year with two texts. Opening a period
// shows its stored entry or starts one that is written only once it holds text; an entry
// whose two texts are both empty is never kept.

#include "core/records/DiaryPeriod.h"
#include "core/records/RecordBook.h"

namespace lumeno {

class TDM;

class LogInfoBook : public RecordBook
{
    Q_OBJECT
public:
    explicit LogInfoBook(TDM &dm, QObject *parent = nullptr);

    // Saves the open entry, then opens the entry of the period starting on `start`
    // (row 0), starting a new one when there is none.
    void OpenEntry(DiaryKind kind, const QDate &start);
    // Entries whose texts contain the trimmed text, day entries first, each kind by date.
    void Search(const QString &text);

    int type(int row) const { return value(row, QStringLiteral("LogType")).toInt(); }
    QDate date(int row) const;
    // "周记 41周:10.10-10.16"
    QString title(int row) const;
};

} // namespace lumeno
