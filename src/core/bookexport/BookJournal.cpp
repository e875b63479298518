/*
 * Turns a book selection into balanced double-entry transactions for the writers to print. The
 * constructor registers every account any entry will need before anything is written: the book's
 * own accounts in book order, two equity accounts, one account per income or expense category, one
 * per stock commodity, and gain and fee accounts when trades occur. It also works out the average
 * cost behind every stock sale over the whole book. entryOf builds one entry's postings from these
 * tables and sends what they leave unbalanced to a fallback account. walk feeds openings, selected
 * entries and the balance checks between them to the callbacks. accountNames turns the list into
 * unique colon-joined names.
 */
#include "core/bookexport/BookJournal.h"

#include <QSet>

namespace lumeno {

namespace {

// Types not listed here are filed under "Other".
QString typeFolder(AccountType type)
{
    switch (type) {
    case AccountType::Cash: return QStringLiteral("Cash");
    case AccountType::Bank: return QStringLiteral("Bank");
    case AccountType::Debt: return QStringLiteral("Debt");
    case AccountType::Investment: return QStringLiteral("Investment");
    }
    return QStringLiteral("Other");
}

// Average cost per share, to four decimals, rounded half away from zero.
Money perShare(Money total, qint64 shares)
{
    const qint64 raw = total.raw();
    // C++ division truncates toward zero, and the remainder decides the rounding. For example, raw
    // 10 over 3 shares gives 3 remainder 1, and 2 < 3, so the result is 3. Raw 5 over 2 gives 2
    // remainder 1, and 2 ≥ 2, so the result is 3. Raw -5 over 2 gives -3.
    const qint64 q = raw / shares;
    const qint64 r = raw % shares;
    qint64 out = q;
    if (2 * (r < 0 ? -r : r) >= (shares < 0 ? -shares : shares))
        out += ((raw < 0) != (shares < 0)) ? -1 : 1;
    return Money::fromRaw(out);
}

} // namespace

QString BookJournal::kindName(BusinessKind kind)
{
    // Indexed by the stored value of the kind, so the order must follow those values.
    static const QStringList names = {
        QStringLiteral("系统"), QStringLiteral("收入"), QStringLiteral("支出"),     QStringLiteral("存款"),
        QStringLiteral("取款"), QStringLiteral("借出"), QStringLiteral("借入"),     QStringLiteral("借出归还"),
        QStringLiteral("借入归还"), QStringLiteral("卖股"), QStringLiteral("买股"),
    };
    const int k = stored(kind);
    // A value without a name is shown as its number.
    return k >= 0 && k < names.size() ? names[k] : QString::number(k);
}

int BookJournal::fixedAccount(JournalAccount::Root root, const QString &name, const QString &label)
{
    // The root is part of the key, so the same name under two roots gives two accounts. A repeated
    // call returns the existing index.
    const QString key = QStringLiteral("F|%1|%2").arg(int(root)).arg(name);
    const auto it = m_byKey.constFind(key);
    if (it != m_byKey.constEnd())
        return *it;
    // The sort key is minus one less the new index: the account at index 5 gets -6.
    m_accounts.append({root, {name}, label, -int(m_accounts.size()) - 1});
    m_byKey.insert(key, int(m_accounts.size()) - 1);
    return int(m_accounts.size()) - 1;
}

int BookJournal::categoryAccount(bool income, int categoryId)
{
    // Keyed by the income flag and the category, so one category used both ways gets one account
    // under Income and one under Expenses.
    const qint64 key = categoryKey(income, categoryId);
    const auto it = m_categoryAccount.constFind(key);
    if (it != m_categoryAccount.constEnd())
        return *it;
    QStringList path = m_selection.book().categoryPath(categoryId);
    // A category without a path is filed as 未分类. The account's sort key is the category id.
    if (path.isEmpty())
        path = {QStringLiteral("未分类")};
    m_accounts.append({income ? JournalAccount::Income : JournalAccount::Expenses, path, path.join(QLatin1Char(':')),
                       categoryId});
    m_categoryAccount.insert(key, int(m_accounts.size()) - 1);
    return int(m_accounts.size()) - 1;
}

int BookJournal::commodityOf(const SnapshotStockLine &line)
{
    const auto it = m_commodityByCode.constFind(line.code);
    if (it != m_commodityByCode.constEnd())
        return *it;
    // The symbol is "S" plus the upper-case ASCII letters and digits of the code: "sh600000" gives
    // "SSH600000".
    QString symbol = QStringLiteral("S");
    for (const QChar c : line.code.toUpper())
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            symbol += c;
    // A code with no such characters gives "SX".
    if (symbol.size() == 1)
        symbol += QStringLiteral("X");
    // Cut to 20 characters, which can make two long codes meet; the check below covers that.
    symbol = symbol.left(20);
    // Codes that differ only in characters a symbol cannot hold still get symbols of their own.
    for (const JournalCommodity &c : std::as_const(m_commodities))
        if (c.symbol == symbol) {
            // A clash gets "X" and the current commodity count appended: a second "SX" with two
            // commodities known becomes "SXX2".
            symbol += QStringLiteral("X%1").arg(m_commodities.size());
            break;
        }
    m_commodities.append({symbol, line.code, line.name});
    m_commodityByCode.insert(line.code, int(m_commodities.size()) - 1);
    return int(m_commodities.size()) - 1;
}

int BookJournal::stockAccount(int commodity)
{
    const JournalCommodity &c = m_commodities[commodity];
    // Stock accounts are keyed by symbol. Their sort key is 1000000 plus the commodity index, and
    // their label is the code with the name when there is one.
    const QString key = QStringLiteral("S|") + c.symbol;
    const auto it = m_byKey.constFind(key);
    if (it != m_byKey.constEnd())
        return *it;
    m_accounts.append({JournalAccount::Assets, {QStringLiteral("Stocks"), c.symbol},
                       c.name.isEmpty() ? c.code : c.code + QLatin1Char(' ') + c.name, 1000000 + commodity});
    m_byKey.insert(key, int(m_accounts.size()) - 1);
    return int(m_accounts.size()) - 1;
}

BookJournal::BookJournal(const BookSelection &selection)
    : m_selection(selection)
{
    const BookSnapshot &book = selection.book();
    // The book's own accounts first, in its order, then what the entries name.
    for (const SnapshotAccount &a : book.accounts) {
        // Debt accounts become liabilities; every other type becomes an asset.
        const JournalAccount::Root root = a.type == AccountType::Debt ? JournalAccount::Liabilities
                                                                      : JournalAccount::Assets;
        // The path is the type folder, then the name. A blank name becomes 未命名, though the label
        // keeps the original.
        m_accounts.append({root, {typeFolder(a.type), a.name.trimmed().isEmpty() ? QStringLiteral("未命名") : a.name},
                           a.name, a.finaId});
        m_bookAccount.insert(a.finaId, int(m_accounts.size()) - 1);
    }
    // Both equity accounts are always created right after the book's accounts. Gain and fee
    // accounts are created only when a trade needs them.
    m_opening = fixedAccount(JournalAccount::Equity, QStringLiteral("Opening-Balances"), QStringLiteral("期初余额"));
    m_adjust = fixedAccount(JournalAccount::Equity, QStringLiteral("Adjustments"), QStringLiteral("调整"));

    // Average cost of each stock before every sale, over the whole book in time order, so
    // that a sale in the period carries the cost of shares bought before it.
    struct Holding {
        // Shares and total cost still held. Purchases add both; sales take away the average cost
        // of the shares sold.
        qint64 shares = 0;
        Money cost;
    };
    QHash<QString, Holding> held;
    for (const SnapshotBatch &b : book.batches) {
        if (!isStockTrade(b.kind))
            continue;
        for (int i = b.firstStock; i < b.firstStock + b.stockCount; ++i) {
            const SnapshotStockLine &l = book.stockLines[i];
            Holding &h = held[l.code];
            if (b.kind == BusinessKind::StockPurchase) {
                h.shares += l.quantity;
                h.cost += l.amount;
            } else {
                // A sale with nothing held uses its own price as the cost per share.
                const Money each = h.shares > 0 ? perShare(h.cost, h.shares) : l.price;
                m_saleCost.insert(i, each);
                h.shares -= l.quantity;
                // Selling everything resets the cost to zero, so rounding leftovers do not carry
                // over. For example, 300 shares costing 1000 average 3.3333; selling 100 leaves
                // 200 shares costing 666.67.
                h.cost = h.shares > 0 ? h.cost - each * l.quantity : Money();
            }
        }
    }

    // Every account the entries name, known before anything is written.
    for (const BookEntry &e : selection.entries()) {
        const SnapshotBatch &b = book.batches[e.first];
        if (b.kind == BusinessKind::Income || b.kind == BusinessKind::Expense) {
            for (int i = b.firstLine; i < b.firstLine + b.lineCount; ++i)
                categoryAccount(b.kind == BusinessKind::Income, book.lines[i].categoryId);
        } else if (isStockTrade(b.kind)) {
            for (int i = b.firstStock; i < b.firstStock + b.stockCount; ++i) {
                // A zero-quantity line gets no commodity, so entryOf skips it.
                if (book.stockLines[i].quantity == 0)
                    continue;
                const int c = commodityOf(book.stockLines[i]);
                m_lineCommodity.insert(i, c);
                stockAccount(c);
            }
            // Created by the first sale, and by the first trade of any kind for fees.
            if (b.kind == BusinessKind::StockSale && m_gains < 0)
                m_gains = fixedAccount(JournalAccount::Income, QStringLiteral("Stock-Gains"), QStringLiteral("股票差价"));
            if (m_fees < 0)
                m_fees = fixedAccount(JournalAccount::Expenses, QStringLiteral("Stock-Fees"), QStringLiteral("股票费用"));
        }
    }
}

JournalEntry BookJournal::entryOf(const BookEntry &e) const
{
    const BookSnapshot &book = m_selection.book();
    const SnapshotBatch &b = book.batches[e.first];
    JournalEntry out;
    out.when = b.when;
    out.payee = b.name;
    out.narration = b.memo;
    out.kind = kindName(b.kind);
    Money sum;
    auto post = [&](int account, Money amount, const QString &memo = QString()) {
        JournalPosting p;
        p.account = account;
        p.amount = amount;
        p.memo = memo;
        out.postings.append(p);
        sum += amount;
    };
    // The first posting is always the batch's own account with its amount.
    post(m_bookAccount.value(b.finaId), b.amount);
    int rest = m_adjust; // where what the batch's parts leave over goes
    // A paired entry also posts the other batch's account with its amount; any difference between
    // the two goes to Adjustments.
    if (e.second >= 0) {
        const SnapshotBatch &other = book.batches[e.second];
        post(m_bookAccount.value(other.finaId), other.amount);
        if (out.narration.isEmpty())
            out.narration = other.memo;
    } else if (b.kind == BusinessKind::System) {
        // A system batch with the opening name is balanced against Opening-Balances; any other
        // system batch against Adjustments.
        rest = b.name == BookSnapshot::openingName() ? m_opening : m_adjust;
    } else if (b.kind == BusinessKind::Income || b.kind == BusinessKind::Expense) {
        const bool income = b.kind == BusinessKind::Income;
        for (int i = b.firstLine; i < b.firstLine + b.lineCount; ++i) {
            const SnapshotLine &l = book.lines[i];
            // Income line amounts are negated and expense line amounts kept: a line of 100 posts
            // -100 to an income account, or +100 to an expense account.
            post(m_categoryAccount.value(categoryKey(income, l.categoryId)), income ? -l.amount : l.amount, l.memo);
        }
    } else if (isStockTrade(b.kind)) {
        for (int i = b.firstStock; i < b.firstStock + b.stockCount; ++i) {
            const SnapshotStockLine &l = book.stockLines[i];
            const auto c = m_lineCommodity.constFind(i);
            if (c == m_lineCommodity.constEnd())
                continue;
            JournalPosting p;
            p.account = m_byKey.value(QStringLiteral("S|") + m_commodities[*c].symbol);
            p.commodity = *c;
            if (b.kind == BusinessKind::StockPurchase) {
                p.units = l.quantity;
                p.unitCost = l.price;
            } else {
                p.units = -l.quantity;
                // A sale without a computed cost falls back to its own price.
                p.unitCost = m_saleCost.value(i, l.price);
            }
            // Buying 100 shares at 10 posts +1000; selling 100 at an average cost of 8 posts -800.
            p.amount = p.unitCost * p.units;
            out.postings.append(p);
            sum += p.amount;
            if (b.kind == BusinessKind::StockSale) {
                // For example, proceeds of 1000 against the -800 cost give a gain of 200, which is
                // posted as -200 to Stock-Gains.
                const Money gain = l.amount + p.amount; // proceeds less the cost of the shares sold
                if (!gain.isZero())
                    post(m_gains, -gain);
            }
        }
        // What a trade leaves unbalanced after shares and gains is posted to Stock-Fees.
        rest = m_fees;
    }
    // Any nonzero remainder is posted to rest, so every entry sums to zero.
    if (!sum.isZero())
        post(rest, -sum);
    return out;
}

void BookJournal::walk(const std::function<void(const JournalEntry &)> &onEntry,
                       const std::function<void(const QDate &, const QList<BalanceCheck> &)> &onChecks) const
{
    const QList<BalanceCheck> &checks = m_selection.checks();
    qsizetype next = 0;
    // Emits every check dated strictly before the day, grouped by day, one onChecks call per date.
    // An invalid day emits all that remain. This relies on the checks being sorted by day.
    auto checksBefore = [&](const QDate &day) {
        while (next < checks.size() && (!day.isValid() || checks[next].day < day)) {
            const QDate d = checks[next].day;
            QList<BalanceCheck> same;
            while (next < checks.size() && checks[next].day == d)
                same.append(checks[next++]);
            onChecks(d, same);
        }
    };
    // A zero opening balance gives no entry. Every other one becomes an entry at midnight of the
    // period start, balanced against Opening-Balances.
    for (const OpeningBalance &o : m_selection.openings()) {
        if (o.balance.isZero())
            continue;
        JournalEntry e;
        e.when = QDateTime(m_selection.start(), QTime(0, 0));
        e.payee = QStringLiteral("期初余额");
        e.kind = kindName(BusinessKind::System);
        JournalPosting own;
        own.account = m_bookAccount.value(o.finaId);
        own.amount = o.balance;
        JournalPosting equity;
        equity.account = m_opening;
        equity.amount = -o.balance;
        e.postings = {own, equity};
        onEntry(e);
    }
    for (const BookEntry &e : m_selection.entries()) {
        // Checks dated on an entry's own day come after that day's entries, because only earlier
        // days are emitted here.
        checksBefore(m_selection.batch(e.first).when.date());
        onEntry(entryOf(e));
    }
    // Emits the checks dated after the last entry, or all checks when there are no entries.
    checksBefore(QDate());
}

namespace {

QString rootName(JournalAccount::Root root)
{
    switch (root) {
    case JournalAccount::Assets: return QStringLiteral("Assets");
    case JournalAccount::Liabilities: return QStringLiteral("Liabilities");
    case JournalAccount::Equity: return QStringLiteral("Equity");
    case JournalAccount::Income: return QStringLiteral("Income");
    case JournalAccount::Expenses: return QStringLiteral("Expenses");
    }
    return QString();
}

} // namespace

QStringList BookJournal::accountNames(const std::function<QString(const QString &)> &component) const
{
    QStringList names;
    QSet<QString> taken;
    for (const JournalAccount &a : m_accounts) {
        QString name = rootName(a.root);
        for (const QString &part : a.path)
            name += QLatin1Char(':') + component(part);
        // On a clash the absolute sort key is appended, so a fixed account with key -6 gets "-6",
        // not "--6". For example, two book accounts both called Cash with FinaIDs 3 and 7 give
        // "Assets:Cash:Cash" and "Assets:Cash:Cash-7".
        if (taken.contains(name))
            name += QStringLiteral("-%1").arg(qAbs(a.sortKey));
        taken.insert(name);
        names.append(name);
    }
    return names;
}

} // namespace lumeno
