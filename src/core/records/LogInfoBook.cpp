/*
 * Adapts the record book to table tLogInfo. Its keep rule drops any row whose two texts are both
 * empty, so Save never inserts a blank entry and deletes one that was emptied. OpenEntry relies on
 * that rule by appending a row that is not yet written.
 */
#include "core/records/LogInfoBook.h"

#include "core/data/Sql.h"
#include "core/data/TDM.h"

namespace lumeno {

namespace {
const QString kText = QStringLiteral("LogText");
const QString kText2 = QStringLiteral("LogText2");
} // namespace

LogInfoBook::LogInfoBook(TDM &dm, QObject *parent)
    : RecordBook(dm, QStringLiteral("tLogInfo"), {QStringLiteral("LogType"), QStringLiteral("LogDate"), kText, kText2},
                 parent)
{
    // The rule reads the row's current values, so it judges the edit that is being saved.
    setKeepRule([](const RecordBook &book, int row) {
        return !book.text(row, kText).isEmpty() || !book.text(row, kText2).isEmpty();
    });
}

void LogInfoBook::OpenEntry(DiaryKind kind, const QDate &start)
{
    // The day's whole range, so that a stored time of day does not hide the entry.
    Open(QStringLiteral("select * from tLogInfo where LogType=? and LogDate>=? and LogDate<? order by ID"),
         {int(kind), sql::dateText(start), sql::dateText(start.addDays(1))});
    // writeNow false makes this the pending row; it reaches the table only when an edit gives it
    // text and a later Save runs.
    if (rowCount() == 0)
        Append({{QStringLiteral("LogType"), int(kind)}, {QStringLiteral("LogDate"), sql::dateText(start)}}, false);
}

void LogInfoBook::Search(const QString &text)
{
    // An empty search gives %%, which matches every entry with a text that is not null.
    const QString pattern = QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
    Open(QStringLiteral("select * from tLogInfo where LogText like ? or LogText2 like ? order by LogType, LogDate"),
         {pattern, pattern});
}

QDate LogInfoBook::date(int row) const
{
    return sql::parseDateTime(value(row, QStringLiteral("LogDate"))).date();
}

QString LogInfoBook::title(int row) const
{
    return DiaryPeriod::typeText(type(row)) + QLatin1Char(' ') + DiaryPeriod::dateText(type(row), date(row));
}

} // namespace lumeno
