/*
 * Reads the book's tables into plain lists inside one read transaction. Accounts, categories,
 * detail lines and stock lines are read first. Lines and stock lines are grouped by batch number
 * so that each batch, read last in time order, gets an index range into them. Batches are reported
 * to the progress callback as they are read, which can stop the read and leave a partial snapshot.
 */
#include "core/bookexport/BookSnapshot.h"

#include "core/data/DbTransaction.h"
#include "core/data/Sql.h"

#include <QSqlQuery>

namespace lumeno {

namespace {

// Dates are stored as 'yyyy-MM-dd HH:mm:ss' text: read digit by digit, since a general
// parser would cost more than the rest of the export on a large book.
QDateTime readWhen(const QVariant &v)
{
    const QString t = v.toString();
    // Takes the fast path only when the dashes and the first colon sit where the stored layout
    // puts them; anything else, or a date or time that turns out invalid, goes to the general
    // parser.
    if (t.size() >= 19 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-') && t[13] == QLatin1Char(':')) {
        auto num = [&t](int at, int len) {
            int n = 0;
            for (int i = at; i < at + len; ++i)
                n = n * 10 + (t[i].unicode() - '0');
            return n;
        };
        // For text in the stored layout, the year is read from characters 0 to 3, the month from 5
        // and 6, the day from 8 and 9, the hour from 11 and 12, and so on.
        const QDate d(num(0, 4), num(5, 2), num(8, 2));
        const QTime time(num(11, 2), num(14, 2), num(17, 2));
        if (d.isValid() && time.isValid())
            return QDateTime(d, time);
    }
    return sql::parseDateTime(v);
}

} // namespace

const SnapshotAccount *BookSnapshot::account(int finaId) const
{
    // Looks up the position recorded while reading, so the lookup does not search the list.
    const auto it = m_accountIndex.constFind(finaId);
    return it == m_accountIndex.constEnd() ? nullptr : &accounts[*it];
}

QStringList BookSnapshot::categoryPath(int id) const
{
    const auto it = categories.constFind(id);
    if (it == categories.constEnd())
        return {};
    QStringList path{it->name};
    // Goes up only one level. A group of 0, or equal to the category's own id, counts as top
    // level, and an unknown parent leaves the name alone.
    if (it->group != 0 && it->group != id) {
        const auto parent = categories.constFind(it->group);
        if (parent != categories.constEnd())
            path.prepend(parent->name);
    }
    return path;
}

BookSnapshot BookSnapshot::Read(const QSqlDatabase &db, const Progress &progress)
{
    BookSnapshot s;
    // A read transaction: every statement below sees the same state of the book. Nothing
    // is written, so it simply ends unfinished.
    DbTransaction reading(db);

    QSqlQuery a = sql::exec(db, QStringLiteral("select FinaID, FinaTypeID, FinaName from dFinaInfo order by FinaID"));
    while (a.next()) {
        const int id = a.value(0).toInt();
        // A repeated FinaID keeps its first row, so the index maps each id to one account.
        if (s.m_accountIndex.contains(id))
            continue;
        s.m_accountIndex.insert(id, int(s.accounts.size()));
        s.accounts.append({id, accountTypeFromStored(a.value(1).toInt()), a.value(2).toString()});
    }

    // Keyed by id; a repeated id keeps the last row read.
    QSqlQuery c = sql::exec(db, QStringLiteral("select FinaItemID, FinaItemGroup, FinaItemName from dFinaItemInfo"));
    while (c.next())
        s.categories.insert(c.value(0).toInt(), {c.value(0).toInt(), c.value(1).toInt(), c.value(2).toString()});

    // Lines and stock lines by batch number, so that each batch finds its own in one step.
    QHash<int, std::pair<int, int>> linesOf;
    QSqlQuery l = sql::exec(
        db, QStringLiteral("select BatchNo, FinaItemID, OccurBal, MyMemo from tFinaDetail where BatchNo<>0 "
                           "order by BatchNo, RecNo, ID"));
    int lastNo = 0;
    while (l.next()) {
        const int no = l.value(0).toInt();
        // Rows arrive sorted by BatchNo, so each batch's rows are contiguous. A change of number
        // starts a new range: rows of batches 7, 7 and 9 give 7 → (0, 2) and 9 → (2, 1).
        if (no != lastNo || s.lines.isEmpty()) {
            linesOf.insert(no, {int(s.lines.size()), 0});
            lastNo = no;
        }
        ++linesOf[no].second;
        s.lines.append({l.value(1).toInt(), Money::fromVariant(l.value(2)), l.value(3).toString()});
    }
    QHash<int, std::pair<int, int>> stockOf;
    QSqlQuery st = sql::exec(db, QStringLiteral("select BatchNo, StockNo, StockName, OccurNum, Price, Amt, Fare "
                                                "from tStockDetail where BatchNo<>0 order by BatchNo, RecNo, ID"));
    lastNo = 0;
    while (st.next()) {
        const int no = st.value(0).toInt();
        if (no != lastNo || s.stockLines.isEmpty()) {
            stockOf.insert(no, {int(s.stockLines.size()), 0});
            lastNo = no;
        }
        ++stockOf[no].second;
        s.stockLines.append({st.value(1).toString().trimmed(), st.value(2).toString().trimmed(),
                             st.value(3).toLongLong(), Money::fromVariant(st.value(4)), Money::fromVariant(st.value(5)),
                             Money::fromVariant(st.value(6))});
    }

    // The count sizes the list up front and is the total given to the progress.
    const qint64 total = sql::scalar(db, QStringLiteral("select count(*) from tFinaBatch")).toLongLong();
    s.batches.reserve(total);
    // This order is the time order every later step relies on: business date, then the ID as
    // recording order.
    QSqlQuery b = sql::exec(db, QStringLiteral("select ID, BatchNo, coalesce(SpeciID, 0), FinaID, FinaItemType, "
                                               "BusiDate, BatchName, MyMemo, OccurBal, CurBal from tFinaBatch "
                                               "order by BusiDate, ID"));
    while (b.next()) {
        SnapshotBatch x;
        x.id = b.value(0).toInt();
        x.batchNo = b.value(1).toInt();
        x.speciId = b.value(2).toInt();
        x.finaId = b.value(3).toInt();
        x.kind = businessKindFromStored(b.value(4).toInt());
        x.when = readWhen(b.value(5));
        x.name = b.value(6).toString();
        x.memo = b.value(7).toString();
        x.amount = Money::fromVariant(b.value(8));
        x.runningBal = Money::fromVariant(b.value(9));
        // Transfer and loan batches carry no number of their own and own no lines.
        if (x.batchNo != 0 && x.speciId == 0) {
            const auto li = linesOf.constFind(x.batchNo);
            if (li != linesOf.constEnd()) {
                x.firstLine = li->first;
                x.lineCount = li->second;
            }
            const auto si = stockOf.constFind(x.batchNo);
            if (si != stockOf.constEnd()) {
                x.firstStock = si->first;
                x.stockCount = si->second;
            }
        }
        s.batches.append(x);
        // Checks every 4096 batches; a false answer marks the snapshot stopped and returns what
        // was read so far.
        if (progress && s.batches.size() % 4096 == 0 && !progress(s.batches.size(), total)) {
            s.stopped = true;
            return s;
        }
    }
    return s;
}

} // namespace lumeno
