#pragma once
// The book as double-entry transactions, for the plain-text accounting forms: each batch
// (a transfer or loan as one transaction of its two batches) with its postings on the
// accounts, the categories and the equity accounts, stock trades at cost, and the
// balance checks at the end of each month between them, in time order.

#include "core/bookexport/BookSelection.h"

#include <functional>

namespace lumeno {

struct JournalAccount {
    enum Root { Assets, Liabilities, Equity, Income, Expenses };
    Root root = Assets;
    QStringList path; // the names below the root, as the book spells them
    QString label;    // what the book calls it, for people
    int sortKey = 0;  // a number unique within the journal, to tell apart names a form spells alike
};

struct JournalCommodity {
    QString symbol; // capital letters and digits, beginning with a letter: "S600519"
    QString code;
    QString name;
};

struct JournalPosting {
    int account = 0;   // index into BookJournal::accounts()
    Money amount;      // the weight in CNY
    int commodity = -1; // index into commodities() for shares; -1 for money
    qint64 units = 0;
    Money unitCost;    // per share, for shares
    QString memo;
};

struct JournalEntry {
    QDateTime when;
    QString payee;     // 项目
    QString narration; // the memo
    QString kind;      // the business kind's name
    QList<JournalPosting> postings;
};

class BookJournal
{
public:
    explicit BookJournal(const BookSelection &selection);

    const QList<JournalAccount> &accounts() const { return m_accounts; }
    // Each account's full name ("Expenses:餐饮:早餐"), its parts written by `component`; a
    // name two accounts would share gets the later one's number.
    QStringList accountNames(const std::function<QString(const QString &)> &component) const;
    const QList<JournalCommodity> &commodities() const { return m_commodities; }
    // The account of a book account, for the balance checks.
    int accountOf(int finaId) const { return m_bookAccount.value(finaId, -1); }

    // Calls back in time order; a check list holds the balances after the last entry of its day.
    void walk(const std::function<void(const JournalEntry &)> &onEntry,
              const std::function<void(const QDate &, const QList<BalanceCheck> &)> &onChecks) const;

    // The business kind's name: "系统", "收入", … "买股".
    static QString kindName(BusinessKind kind);

private:
    int fixedAccount(JournalAccount::Root root, const QString &name, const QString &label);
    int categoryAccount(bool income, int categoryId);
    static qint64 categoryKey(bool income, int categoryId) { return (qint64(income) << 32) | quint32(categoryId); }
    int stockAccount(int commodity);
    int commodityOf(const SnapshotStockLine &line);
    JournalEntry entryOf(const BookEntry &e) const;

    const BookSelection &m_selection;
    QList<JournalAccount> m_accounts;
    QHash<QString, int> m_byKey;
    QHash<int, int> m_bookAccount;
    QList<JournalCommodity> m_commodities;
    QHash<QString, int> m_commodityByCode;
    QHash<int, Money> m_saleCost;  // stock line index → average cost per share before the sale
    QHash<qint64, int> m_categoryAccount; // (income, category) → account
    QHash<int, int> m_lineCommodity;      // stock line index → commodity
    int m_opening = 0, m_adjust = 0, m_gains = -1, m_fees = -1;
};

} // namespace lumeno
