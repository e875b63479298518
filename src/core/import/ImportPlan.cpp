#include "core/import/ImportPlan.h"

#include "core/data/ImportSchema.h"
#include "core/data/Sql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMultiHash>
#include <algorithm>
#include <optional>

namespace lumeno {

namespace {

// Statuses of transactions that moved no money, or moved it and gave it all back.
const QStringList kSkippedStatuses = {
    QStringLiteral("交易关闭"), QStringLiteral("已全额退款"), QStringLiteral("支付失败"), QStringLiteral("失败"),
    QStringLiteral("已关闭"),   QStringLiteral("撤销"),       QStringLiteral("已退回"),   QStringLiteral("等待付款"),
};

const QStringList kWallets
    = {QStringLiteral("零钱通"), QStringLiteral("零钱"), QStringLiteral("余额宝"), QStringLiteral("余额")};

// The status a row is left out for, or empty.
QString skippedStatus(const BillRow &r)
{
    for (const QString &s : kSkippedStatuses)
        if (r.status.contains(s))
            return r.status;
    return QString();
}

bool isRefund(const BillRow &r)
{
    if (r.flow == BillFlow::Expense)
        return false;
    return r.status.contains(QStringLiteral("退款成功")) || r.txType.contains(QStringLiteral("退款"))
           || r.item.startsWith(QStringLiteral("退款"));
}

QString walletIn(const QString &text, const QString &otherwise)
{
    for (const QString &w : kWallets)
        if (text.contains(w))
            return w;
    return otherwise;
}

// Earlier rows first, and rows of one moment in the file's order.
bool byTime(const PlannedRow *a, const PlannedRow *b)
{
    return a->row.time != b->row.time ? a->row.time < b->row.time : a->row.line < b->row.line;
}

bool isWallet(const QString &method)
{
    return kWallets.contains(method);
}

// The two places a row that is neither income nor expense moves money between.
std::pair<QString, QString> transferSides(const BillRow &r)
{
    const QString t = r.txType + QLatin1Char(' ') + r.item;
    if (t.contains(QStringLiteral("提现"))) {
        const QString from = isWallet(r.method) ? r.method : walletIn(t, QStringLiteral("零钱"));
        const QString to = isWallet(r.method) ? r.counterparty : r.method;
        return {from, to};
    }
    if (t.contains(QStringLiteral("充值")))
        return {r.method, walletIn(t, QStringLiteral("零钱"))};
    if (t.contains(QStringLiteral("转入零钱通")))
        return {r.method, QStringLiteral("零钱通")};
    if ((t.contains(QStringLiteral("零钱通")) || t.contains(QStringLiteral("余额宝")))
        && t.contains(QStringLiteral("转出"))) {
        const QString from = walletIn(t, r.method);
        QString to = r.method == from ? QString() : r.method;
        if (to.isEmpty())
            to = from == QStringLiteral("余额宝") ? QStringLiteral("余额") : QStringLiteral("零钱");
        return {from, to};
    }
    if (t.contains(QStringLiteral("余额宝")) && t.contains(QStringLiteral("转入")))
        return {r.method, QStringLiteral("余额宝")};
    return {r.method, r.counterparty};
}

BusinessKind kindOf(EntryShape s)
{
    return s == EntryShape::Income ? BusinessKind::Income : BusinessKind::Expense;
}

struct BookEntry {
    QDateTime date;
    QString name;
    bool imported = false;
    int other = 0; // a transfer's other account; 0 for an income or expense
};

// An entry the book holds under a transaction number, with the figures that tell a
// repeat of the same payment from another payment under a reused number.
struct NumberedEntry {
    int sign = 0; // +1 money in, -1 money out, 0 a transfer
    Money amount;
    QDateTime time;
    bool gone = false; // imported once, since deleted
    bool answered = false;
};

int signOf(const PlannedRow &p)
{
    switch (p.shape) {
    case EntryShape::Transfer: return 0;
    case EntryShape::Expense: return -1;
    default: return 1;
    }
}

// The same moment: to the second, or to the day when the bill gives no time.
bool sameTime(const BillRow &row, const QDateTime &t, bool otherTimed = true)
{
    return row.timed && otherTimed ? row.time == t : row.time.date() == t.date();
}

} // namespace

// The five steps from a bill's rows to planned entries, each on its own: what the book
// already knows, each row's shape and accounts, repeats by number, repeats without a
// number, and refunds.
class PlanBuilder
{
public:
    PlanBuilder(const QSqlDatabase &db, const BillRead &read, const ImportChoices &choices, const QDate &today)
        : m_db(db), m_choices(choices), m_today(today), m_tables(ImportSchema::Present(db))
    {
        m_plan.m_read = read;
        m_plan.m_choices = choices;
    }

    ImportPlan build()
    {
        loadBook();
        classifyRows();
        markNumberedRepeats();
        pairTransfersListedTwice();
        matchNumberless();
        for (PlannedRow &p : m_plan.m_rows)
            p.chosen = p.state == RowState::New || (p.tickable() && m_choices.tickedLines.contains(p.row.line));
        settleRefunds();
        return std::move(m_plan);
    }

private:
    // A row's own payment method without an account goes to the default account; any
    // other key (the far side of a transfer) must be mapped.
    int account(const QString &key, bool own = true) const
    {
        const int mapped = key.isEmpty() ? 0 : m_choices.methodAccounts.value(key, 0);
        return mapped != 0 ? mapped : own ? m_choices.defaultAccount : 0;
    }

    void noteMethod(const QString &key)
    {
        if (!key.isEmpty() && !m_methodSet.contains(key)) {
            m_methodSet.insert(key);
            m_plan.m_methods.append(key);
        }
    }

    void loadBook();
    void propose(PlannedRow &p) const;
    bool fits(int category, BusinessKind kind) const
    {
        const int type = m_liveCategories.value(category, -1);
        return type == stored(kind) || type == 3;
    }
    void classifyRows();
    void markNumberedRepeats();
    void pairTransfersListedTwice();
    void matchNumberless();
    void settleRefunds();

    const QSqlDatabase &m_db;
    const ImportChoices &m_choices;
    const QDate m_today;
    const bool m_tables;
    ImportPlan m_plan;
    QSet<QString> m_methodSet;
    QDateTime m_first;
    QDateTime m_last;

    QHash<QString, QList<NumberedEntry>> m_numbered; // transaction number → entries of this source
    QHash<QString, int> m_refundCategoryByOrder;     // merchant order → category of the expense in the book
    QHash<QString, int> m_refundCategoryByName;      // counterparty → category of its latest expense in the book
    QHash<int, int> m_liveCategories;                // id → type
    QHash<QString, int> m_categoryByPath;            // "组:科目" or "科目" → id, as files name them
    QHash<QString, std::pair<int, int>> m_mostUsed;  // kind + name → (category, count)
    QList<CategoryRule> m_rules;
};

void PlanBuilder::loadBook()
{
    const BillRead &read = m_plan.m_read;
    if (m_tables) {
        // Every entry imported under a number from the same kind of bill, with its figures;
        // an entry deleted since keeps its number but has none.
        QSqlQuery q = sql::exec(
            m_db,
            QStringLiteral("select e.ExternalID, coalesce(b.OccurBal, s.OccurBal), coalesce(b.BusiDate, s.BusiDate), "
                           "e.SpeciID<>0 from tImportEntry e "
                           "left join tFinaBatch b on e.BatchNo<>0 and b.BatchNo=e.BatchNo "
                           "left join tSpeciBusi s on e.SpeciID<>0 and s.SpeciID=e.SpeciID "
                           "where e.Source=? and e.ExternalID<>''"),
            {read.source});
        while (q.next()) {
            NumberedEntry n;
            n.gone = q.value(2).isNull();
            if (!n.gone) {
                const Money amount = Money::fromVariant(q.value(1));
                n.sign = q.value(3).toBool() ? 0 : amount < Money() ? -1 : 1;
                n.amount = amount.abs();
                n.time = sql::parseDateTime(q.value(2));
            }
            m_numbered[q.value(0).toString()].append(n);
        }
        QSqlQuery e = sql::exec(m_db,
                                QStringLiteral("select e.OrderRef, e.Counterparty, e.FinaItemID from tImportEntry e "
                                               "join tFinaBatch b on b.BatchNo=e.BatchNo and e.BatchNo<>0 "
                                               "where b.FinaItemType=? and e.FinaItemID<>0 order by e.ID"),
                                {stored(BusinessKind::Expense)});
        while (e.next()) {
            if (!e.value(0).toString().isEmpty())
                m_refundCategoryByOrder.insert(e.value(0).toString(), e.value(2).toInt());
            m_refundCategoryByName.insert(e.value(1).toString(), e.value(2).toInt());
        }
    }

    // Categories the user can still pick, their paths as files name them, and the one used
    // most often with each name.
    QSqlQuery q = sql::exec(m_db, QStringLiteral("select c.FinaItemID, c.FinaItemType, c.FinaItemName, "
                                                 "coalesce(g.FinaItemName, '') from dFinaItemInfo c left join "
                                                 "dFinaItemInfo g on g.FinaItemID=c.FinaItemGroup and c.FinaItemGroup<>0 "
                                                 "where c.IsDel=0 order by c.FinaItemID"));
    // A ':' or '/' inside a name cannot stand in a path: files write them full-width.
    auto part = [](QString name) {
        return name.trimmed().replace(QLatin1Char(':'), QChar(0xFF1A)).replace(QLatin1Char('/'), QChar(0xFF0F));
    };
    while (q.next()) {
        const int id = q.value(0).toInt();
        m_liveCategories.insert(id, q.value(1).toInt());
        const QString name = part(q.value(2).toString());
        const QString group = q.value(3).toString();
        const QString path = group.isEmpty() ? name : part(group) + QLatin1Char(':') + name;
        if (!m_categoryByPath.contains(path))
            m_categoryByPath.insert(path, id);
    }
    QSet<QString> names;
    for (const BillRow &r : read.rows)
        names.insert(r.counterparty.left(50));
    if (!names.isEmpty()) {
        // Only the batches of the bill's own counterparties are counted: the names go to
        // the book as one bound list.
        QJsonArray list;
        for (const QString &name : std::as_const(names))
            list.append(name);
        QSqlQuery u = sql::exec(m_db,
                                QStringLiteral("select a.BatchName, a.FinaItemType, d.FinaItemID, count(*) "
                                               "from tFinaBatch a join tFinaDetail d on d.BatchNo=a.BatchNo "
                                               "where a.BatchName in (select value from json_each(?)) "
                                               "and a.FinaItemType in (?, ?) and a.BatchNo<>0 "
                                               "group by a.BatchName, a.FinaItemType, d.FinaItemID"),
                                {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)),
                                 stored(BusinessKind::Income), stored(BusinessKind::Expense)});
        while (u.next()) {
            const QString name = u.value(0).toString();
            const int cat = u.value(2).toInt();
            const int type = m_liveCategories.value(cat, -1);
            if (type != 1 && type != 2 && type != 3)
                continue;
            const QString key = u.value(1).toString() + QLatin1Char('|') + name;
            const int count = u.value(3).toInt();
            if (count > m_mostUsed.value(key, {0, 0}).second)
                m_mostUsed.insert(key, {cat, count});
        }
    }
    m_rules = m_choices.newRules;
    m_rules += ImportPlan::Rules(m_db);
}

// A category picked by hand counts while it fits the row's kind: a refund turns from an
// income into an expense line when its expense is ticked, and back.
void PlanBuilder::propose(PlannedRow &p) const
{
    const BusinessKind kind = kindOf(p.shape);
    if (m_choices.categoryByLine.contains(p.row.line) && fits(m_choices.categoryByLine.value(p.row.line), kind)) {
        p.categoryId = m_choices.categoryByLine.value(p.row.line);
        p.categoryFrom = QStringLiteral("手选");
        return;
    }
    // The category the file itself names, where the book has it for the row's kind.
    if (!p.row.category.isEmpty()) {
        const int named = m_categoryByPath.value(p.row.category.trimmed(), 0);
        if (named != 0 && fits(named, kind)) {
            p.categoryId = named;
            p.categoryFrom = QStringLiteral("文件");
            return;
        }
    }
    for (const CategoryRule &rule : m_rules) {
        if (rule.kind != kind)
            continue;
        const bool hit = rule.field == CategoryRule::Counterparty
                             ? rule.pattern == p.row.counterparty
                             : !rule.pattern.isEmpty() && p.row.item.contains(rule.pattern);
        if (hit) {
            p.categoryId = rule.categoryId;
            p.categoryFrom = QStringLiteral("规则");
            return;
        }
    }
    const auto used = m_mostUsed.find(QString::number(stored(kind)) + QLatin1Char('|') + p.row.counterparty.left(50));
    if (used != m_mostUsed.end()) {
        p.categoryId = used->first;
        p.categoryFrom = QStringLiteral("常用");
        return;
    }
    p.categoryId = 0;
    p.categoryFrom.clear();
}

void PlanBuilder::classifyRows()
{
    const BillRead &read = m_plan.m_read;
    m_plan.m_rows.reserve(read.rows.size());
    for (const BillRow &r : read.rows) {
        PlannedRow p;
        p.row = r;
        if (!m_first.isValid() || r.time < m_first)
            m_first = r.time;
        if (!m_last.isValid() || r.time > m_last)
            m_last = r.time;
        const QString skip = skippedStatus(r);
        if (!skip.isEmpty()) {
            p.state = RowState::Skipped;
            p.reason = skip;
        } else if (r.amount.isZero()) {
            p.state = RowState::Skipped;
            p.reason = QStringLiteral("金额为 0");
        } else if (isRefund(r)) {
            // Refund or income: settled once it is known which expenses are written.
            p.finaId = account(r.method);
            p.shape = EntryShape::Refund;
        } else if (r.flow == BillFlow::Neutral) {
            const auto [fromKey, toKey] = transferSides(r);
            p.finaId = account(fromKey, fromKey == r.method);
            p.toFinaId = account(toKey, toKey == r.method);
            noteMethod(fromKey);
            noteMethod(toKey);
            if (p.finaId == 0 || p.toFinaId == 0) {
                p.unmapped = p.finaId == 0 ? fromKey : toKey;
                p.state = RowState::Skipped;
                p.reason = p.unmapped.isEmpty()
                               ? QStringLiteral("不计收支（%1）：不知道钱转到了哪里").arg(r.txType.isEmpty() ? r.item : r.txType)
                               : QStringLiteral("转账的另一方「%1」没有对应的账户：请为它选一个账户").arg(p.unmapped);
            } else if (p.finaId == p.toFinaId) {
                p.state = RowState::Skipped;
                p.reason = QStringLiteral("不计收支（%1）：两边没有对应两个不同的账户")
                               .arg(r.txType.isEmpty() ? r.item : r.txType);
            } else {
                p.shape = EntryShape::Transfer;
            }
        } else {
            p.shape = r.flow == BillFlow::Income ? EntryShape::Income : EntryShape::Expense;
            p.finaId = account(r.method);
            propose(p);
        }
        noteMethod(r.method);
        if (p.state == RowState::New && p.finaId == 0) {
            p.state = RowState::Skipped;
            p.reason = QStringLiteral("没有对应的账户");
        }
        if (p.state == RowState::New && !r.fee.isZero()
            && (p.shape == EntryShape::Transfer || p.shape == EntryShape::Expense))
            p.reason = QStringLiteral("含服务费 %1，另记为%2").arg(r.fee.toString(2, true), ImportPlan::feeCategoryName());
        if (p.state == RowState::New && r.time.date() > m_today) {
            p.state = RowState::Unconfirmed;
            p.reason = QStringLiteral("日期 %1 在今天之后，确认无误请勾选")
                           .arg(r.time.date().toString(QStringLiteral("yyyy-MM-dd")));
        }
        m_plan.m_rows.append(p);
    }
}

// A row is a repeat only of the same payment: its number, direction, amount and time all
// match one entry of the book, or an earlier row of the file. A number the book holds
// with other figures may be another payment under a reused number: the user decides.
void PlanBuilder::markNumberedRepeats()
{
    QHash<QString, QList<const PlannedRow *>> earlier; // number → rows of this file before
    for (PlannedRow &p : m_plan.m_rows) {
        const QString &id = p.row.externalId;
        if (id.isEmpty() || p.shape == EntryShape::None)
            continue;
        QList<const PlannedRow *> &before = earlier[id];
        if (p.state == RowState::New || p.state == RowState::Unconfirmed) {
            const int sign = signOf(p);
            const Money amount = p.moved();
            auto entries = m_numbered.find(id);
            NumberedEntry *same = nullptr;
            if (entries != m_numbered.end())
                for (NumberedEntry &e : *entries)
                    if (!e.answered && !e.gone && e.sign == sign && e.amount == amount && sameTime(p.row, e.time))
                        same = &e;
            const PlannedRow *twin = nullptr;
            for (const PlannedRow *o : std::as_const(before))
                if (signOf(*o) == sign && o->moved() == amount && sameTime(p.row, o->row.time, o->row.timed))
                    twin = o;
            if (same) {
                same->answered = true;
                p.state = RowState::Duplicate;
                p.reason = QStringLiteral("交易单号 %1 已导入").arg(id);
            } else if (twin) {
                p.state = RowState::Duplicate;
                p.reason = QStringLiteral("与第 %1 行是同一笔（交易单号 %2）").arg(twin->row.line).arg(id);
            } else if (entries != m_numbered.end()) {
                const bool gone = std::all_of(entries->begin(), entries->end(), [](const NumberedEntry &e) { return e.gone; });
                p.state = RowState::PossibleDuplicate;
                p.reason = gone ? QStringLiteral("交易单号 %1 曾导入，那条记录已删除").arg(id)
                                : QStringLiteral("交易单号 %1 已导入过，但金额、时间或收支不同").arg(id);
            }
        }
        before.append(&p);
    }
}

// A file of several accounts lists a transfer between two of them under each: the row
// listed under the receiving account is the same movement as one listed under the
// paying account (same accounts and amount, within a day), whichever comes first.
void PlanBuilder::pairTransfersListedTwice()
{
    QList<PlannedRow *> paying;
    QList<PlannedRow *> receiving;
    for (PlannedRow &p : m_plan.m_rows) {
        if (p.state != RowState::New || p.shape != EntryShape::Transfer || !p.row.externalId.isEmpty()
            || p.row.listedUnder.isEmpty())
            continue;
        const int own = account(p.row.listedUnder);
        if (own == p.finaId)
            paying.append(&p);
        else if (own == p.toFinaId)
            receiving.append(&p);
    }
    std::sort(paying.begin(), paying.end(), byTime);
    std::sort(receiving.begin(), receiving.end(), byTime);
    QSet<const PlannedRow *> paired;
    for (PlannedRow *in : std::as_const(receiving)) {
        const PlannedRow *best = nullptr;
        qint64 bestDays = 2;
        for (const PlannedRow *out : std::as_const(paying)) {
            if (paired.contains(out) || out->finaId != in->finaId || out->toFinaId != in->toFinaId
                || out->moved() != in->moved())
                continue;
            const qint64 days = std::abs(out->row.time.date().daysTo(in->row.time.date()));
            if (days < bestDays) {
                best = out;
                bestDays = days;
            }
        }
        if (best) {
            paired.insert(best);
            in->state = RowState::Duplicate;
            in->reason = QStringLiteral("与第 %1 行是同一笔转账（两个账户各列一次）").arg(best->row.line);
        }
    }
}

// Rows without a number: the same amount on the same account within a day of an entry
// already in the book, each entry answering for one row. An entry imported before must
// also name the same counterparty. A transfer in the book and an income or expense on
// one of its accounts can be the same movement seen from two sides.
void PlanBuilder::matchNumberless()
{
    QList<BookEntry> book;
    QMultiHash<QString, int> bookAt; // account and signed amount → entry
    auto bookKey = [](int finaId, Money amount) {
        return QString::number(finaId) + QLatin1Char('|') + QString::number(amount.raw());
    };
    QList<PlannedRow *> open;
    for (PlannedRow &p : m_plan.m_rows)
        if ((p.state == RowState::New || p.state == RowState::Unconfirmed) && p.row.externalId.isEmpty())
            open.append(&p);
    if (open.isEmpty() || !m_first.isValid())
        return;
    const QString importedJoin = m_tables
                                     ? QStringLiteral("exists(select 1 from tImportEntry e where e.BatchNo=b.BatchNo)")
                                     : QStringLiteral("0");
    QSqlQuery q = sql::exec(
        m_db,
        QStringLiteral("select b.FinaID, b.OccurBal, b.BusiDate, b.BatchName, b.BatchNo<>0 and %1, "
                       "coalesce(o.FinaID, 0) from tFinaBatch b left join tFinaBatch o on b.SpeciID>0 and "
                       "o.SpeciID=b.SpeciID and o.ID<>b.ID where b.BusiDate between ? and ? "
                       "and ((b.FinaItemType in (?, ?) and b.BatchNo<>0) or b.SpeciID>0)")
            .arg(importedJoin),
        {sql::dateTimeText(QDateTime(m_first.date().addDays(-1), QTime(0, 0))),
         sql::dateTimeText(QDateTime(m_last.date().addDays(2), QTime(0, 0))), stored(BusinessKind::Income),
         stored(BusinessKind::Expense)});
    while (q.next()) {
        bookAt.insert(bookKey(q.value(0).toInt(), Money::fromVariant(q.value(1))), int(book.size()));
        book.append({sql::parseDateTime(q.value(2)), q.value(3).toString(), q.value(4).toBool(), q.value(5).toInt()});
    }
    std::sort(open.begin(), open.end(), byTime);
    QSet<int> answered;
    for (PlannedRow *p : std::as_const(open)) {
        // the nearest fitting entry, one imported under the same name or a transfer between
        // the same accounts before any other
        int best = -1;
        qint64 bestRank = 0;
        auto consider = [&](int finaId, Money amount, const auto &fitsRow) {
            const QString key = bookKey(finaId, amount);
            for (auto it = bookAt.constFind(key); it != bookAt.constEnd() && it.key() == key; ++it) {
                const BookEntry &e = book[*it];
                const qint64 days = std::abs(e.date.date().daysTo(p->row.time.date()));
                if (days > 1 || answered.contains(*it))
                    continue;
                const std::optional<bool> close = fitsRow(e);
                if (!close)
                    continue;
                const qint64 rank = (*close ? 0 : 10) + days;
                if (best < 0 || rank < bestRank) {
                    best = *it;
                    bestRank = rank;
                }
            }
        };
        if (p->shape == EntryShape::Transfer) {
            consider(p->finaId, -p->moved(), [p](const BookEntry &e) -> std::optional<bool> {
                if (e.other == p->toFinaId)
                    return true;
                return e.other == 0 ? std::optional<bool>(false) : std::nullopt;
            });
            consider(p->toFinaId, p->moved(), [](const BookEntry &e) -> std::optional<bool> {
                return e.other == 0 ? std::optional<bool>(false) : std::nullopt;
            });
        } else {
            const Money signedAmount = p->shape == EntryShape::Expense ? -p->row.amount : p->row.amount;
            const QString name = p->row.counterparty.left(50);
            consider(p->finaId, signedAmount, [&name](const BookEntry &e) -> std::optional<bool> {
                if (e.other != 0 || !e.imported)
                    return false;
                return e.name == name ? std::optional<bool>(true) : std::nullopt;
            });
        }
        if (best >= 0) {
            answered.insert(best);
            p->state = RowState::PossibleDuplicate;
            p->reason = QStringLiteral("%1 已有同额记录「%2」")
                            .arg(book[best].date.toString(QStringLiteral("yyyy-MM-dd")), book[best].name);
        }
    }
}

// A refund is a negative line on its expense's category only when that expense is in the
// book or is written with this import; otherwise it is an income. The expense is the one
// with the refund's merchant order number, else the latest one with the same counterparty
// before the refund. Bills list their rows newest or oldest first: the file's order plays
// no part.
void PlanBuilder::settleRefunds()
{
    QHash<QString, const PlannedRow *> expenseByOrder; // a written one where there is one
    QHash<QString, QList<const PlannedRow *>> writtenByName;
    for (const PlannedRow &p : std::as_const(m_plan.m_rows)) {
        if (p.row.flow != BillFlow::Expense)
            continue;
        if (!p.row.orderRef.isEmpty()) {
            const PlannedRow *had = expenseByOrder.value(p.row.orderRef);
            if (!had || (!had->chosen && p.chosen))
                expenseByOrder.insert(p.row.orderRef, &p);
        }
        if (p.chosen && p.shape == EntryShape::Expense)
            writtenByName[p.row.counterparty].append(&p);
    }
    for (PlannedRow &p : m_plan.m_rows) {
        if (p.shape != EntryShape::Refund)
            continue;
        const BillRow &r = p.row;
        const PlannedRow *paid = r.orderRef.isEmpty() ? nullptr : expenseByOrder.value(r.orderRef);
        std::optional<int> original; // its category may be "待分类" (0)
        if (paid && paid->chosen && paid->shape == EntryShape::Expense) {
            original = paid->categoryId;
        } else if (!r.orderRef.isEmpty() && m_refundCategoryByOrder.contains(r.orderRef)) {
            original = m_refundCategoryByOrder.value(r.orderRef);
        } else if (paid && !skippedStatus(paid->row).isEmpty()) {
            // the payment was closed or given back whole and is left out: so is its refund
            p.shape = EntryShape::None;
            if (p.state == RowState::New || p.tickable()) {
                p.state = RowState::Skipped;
                p.chosen = false;
                p.reason = QStringLiteral("原支出（第 %1 行）%2，退款不另计").arg(paid->row.line).arg(paid->row.status);
            }
            continue;
        } else if (!paid) {
            const PlannedRow *latest = nullptr;
            for (const PlannedRow *e : writtenByName.value(r.counterparty))
                if (e->row.time <= r.time && (!latest || e->row.time > latest->row.time))
                    latest = e;
            if (latest)
                original = latest->categoryId;
            else if (m_refundCategoryByName.contains(r.counterparty))
                original = m_refundCategoryByName.value(r.counterparty);
        }
        if (original && (*original == 0 || m_liveCategories.contains(*original))) {
            p.categoryId = *original;
            p.categoryFrom = QStringLiteral("原支出");
            if (m_choices.categoryByLine.contains(r.line)
                && fits(m_choices.categoryByLine.value(r.line), BusinessKind::Expense)) {
                p.categoryId = m_choices.categoryByLine.value(r.line);
                p.categoryFrom = QStringLiteral("手选");
            }
        } else {
            p.shape = EntryShape::Income;
            propose(p);
        }
    }
}

QString ImportPlan::stateText(RowState s)
{
    switch (s) {
    case RowState::New: return QStringLiteral("新");
    case RowState::Duplicate: return QStringLiteral("重复");
    case RowState::PossibleDuplicate: return QStringLiteral("可能重复");
    case RowState::Skipped: return QStringLiteral("跳过");
    case RowState::Unconfirmed: return QStringLiteral("待确认");
    }
    return QString();
}

QHash<QString, int> ImportPlan::RememberedMethods(const QSqlDatabase &db)
{
    QHash<QString, int> map;
    if (!ImportSchema::Present(db))
        return map;
    QSqlQuery q = sql::exec(db, QStringLiteral("select m.Method, m.FinaID from dImportMethod m "
                                               "join dFinaInfo f on f.FinaID=m.FinaID where m.Method<>''"));
    while (q.next())
        map.insert(q.value(0).toString(), q.value(1).toInt());
    return map;
}

int ImportPlan::RememberedDefault(const QSqlDatabase &db)
{
    if (!ImportSchema::Present(db))
        return 0;
    // The default account is kept as the mapping of the empty method, which no row names.
    return sql::scalar(db, QStringLiteral("select m.FinaID from dImportMethod m join dFinaInfo f "
                                          "on f.FinaID=m.FinaID where m.Method=''"))
        .toInt();
}

QList<CategoryRule> ImportPlan::Rules(const QSqlDatabase &db)
{
    QList<CategoryRule> rules;
    if (!ImportSchema::Present(db))
        return rules;
    // Rules made later win: they are the user's latest word.
    QSqlQuery q = sql::exec(db, QStringLiteral("select r.MatchField, r.Pattern, r.FinaItemType, r.FinaItemID "
                                               "from dImportRule r join dFinaItemInfo c on c.FinaItemID=r.FinaItemID "
                                               "and c.IsDel=0 order by r.ID desc"));
    while (q.next())
        rules.append({CategoryRule::Field(q.value(0).toInt()), q.value(1).toString(),
                      businessKindFromStored(q.value(2).toInt()), q.value(3).toInt()});
    return rules;
}

ImportPlan ImportPlan::Build(const QSqlDatabase &db, const BillRead &read, const ImportChoices &choices,
                             const QDate &today)
{
    return PlanBuilder(db, read, choices, today).build();
}

QStringList ImportPlan::unmapped() const
{
    QStringList keys;
    for (const PlannedRow &p : m_rows)
        if (!p.unmapped.isEmpty() && !keys.contains(p.unmapped))
            keys << p.unmapped;
    return keys;
}

int ImportPlan::toWrite() const
{
    int n = 0;
    for (const PlannedRow &p : m_rows)
        n += p.chosen ? 1 : 0;
    return n;
}

int ImportPlan::duplicates() const
{
    int n = 0;
    for (const PlannedRow &p : m_rows)
        n += !p.chosen && (p.state == RowState::Duplicate || p.state == RowState::PossibleDuplicate) ? 1 : 0;
    return n;
}

int ImportPlan::skipped() const
{
    int n = int(m_read.bad.size());
    for (const PlannedRow &p : m_rows)
        n += p.state == RowState::Skipped || (p.state == RowState::Unconfirmed && !p.chosen) ? 1 : 0;
    return n;
}

QString ImportPlan::summary(int imported, bool dryRun) const
{
    QString text = QStringLiteral("读取 %1 行：%2 %3，重复 %4，跳过 %5")
                       .arg(m_read.rowCount())
                       .arg(dryRun ? QStringLiteral("将导入") : QStringLiteral("导入"))
                       .arg(imported)
                       .arg(duplicates())
                       .arg(skipped());
    if (m_read.dataLines > m_read.rowCount())
        text += QStringLiteral("（文件中有 %1 行数据，只读出 %2 行：有的字段跨了行，或文件已损坏）")
                    .arg(m_read.dataLines)
                    .arg(m_read.rowCount());
    return text;
}

QStringList ImportPlan::skippedLines() const
{
    QList<std::pair<int, QString>> lines;
    for (const BadRow &b : m_read.bad)
        lines.append({b.line, b.reason});
    for (const PlannedRow &p : m_rows)
        if (p.state == RowState::Skipped || (p.state == RowState::Unconfirmed && !p.chosen))
            lines.append({p.row.line, p.reason});
    std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList out;
    // "第 9 行不完整，…" reads as one sentence; every other reason follows a colon.
    for (const auto &[line, reason] : lines)
        out << QStringLiteral("第 %1 行%2%3")
                   .arg(line)
                   .arg(reason.startsWith(QStringLiteral("不完整")) ? QString() : QStringLiteral("："), reason);
    return out;
}

} // namespace lumeno
