#pragma once
// The secretary's narrated financial report for a day, a month or a year: the lines each
// step of the report adds, and the step table the report window's timer walks through.
// "Now" comes from the caller, so that a report can be told for any moment.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace lumeno {

class FinancialReport
{
public:
    enum class Kind { Day = 1, Month = 2, Year = 3 };

    // What one tick of the timer brings.
    struct Tick {
        QStringList lines;
        bool hideSecretary = false;
        bool finished = false; // step 20: the timer stays stopped from here on
    };

    FinancialReport(const QSqlDatabase &db, Kind kind);

    // The report window's caption once shown, which the report's first line names:
    // "财务日报", "财务月报", "财务年报".
    static QString caption(Kind kind);
    static QString greeting(const QString &title);
    static QString partingLines(); // the two lines when the user sends the secretary away

    Kind kind() const { return m_kind; }
    int counter() const { return m_counter; }
    bool finished() const { return m_finished; }
    // Adds one to the step counter (it starts at -7) and tells what that step brings.
    Tick tick(const QDateTime &now);

    // The line generators, each giving the lines it appends.
    static QStringList ReportAccounts(const QSqlDatabase &db);
    static QStringList ReportAccountTypes(const QSqlDatabase &db);
    static QStringList ReportCounts(const QSqlDatabase &db, Kind kind, const QDateTime &now);
    static QStringList ReportDetails(const QSqlDatabase &db, Kind kind, const QDateTime &now);

private:
    QStringList step(int n, const QDateTime &now) const;

    QSqlDatabase m_db;
    Kind m_kind;
    int m_counter = -7;
    bool m_finished = false;
};

} // namespace lumeno
