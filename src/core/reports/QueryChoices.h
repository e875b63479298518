#pragma once
// What the 查询统计 page offers in its drop-down lists and which dates it starts with,
// worked out afresh each time the user enters the page. Every tab of the page takes
// its account list, category list and default period from here.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

class TDM;
struct AccountRow;

// An entry of an account list. The filter is bound as a like pattern: "%" matches
// every account, an account's number matches only that account.
struct AccountChoice {
    QString text;
    QString pattern;

    bool isAll() const { return pattern == QLatin1String("%"); }
    bool operator==(const AccountChoice &) const = default;
};

// An entry of the category list: everything, a whole group (a top-level category with
// its sub-categories) or one sub-category.
struct CategoryChoice {
    enum class Scope { All, Group, Item };
    QString text;
    Scope scope = Scope::All;
    int id = 0;

    bool operator==(const CategoryChoice &) const = default;
};

struct QueryChoices {
    // "所有" first, then one entry per account: for 账户变动查询, 月份收支统计, 年度收支统计.
    QList<AccountChoice> accountsWithAll;
    // One entry per account, without "所有": for 当月余额变化 and 当年余额变化.
    QList<AccountChoice> accounts;
    // "所有" first, then groups and (indented) sub-categories in the category tree's order.
    QList<CategoryChoice> categories;
    QDate today;
    QDate monthFirst; // the first day of today's month
    QDate monthLast;  // its last day

    // Re-reads the data module's account list and the categories.
    static QueryChoices Prepare(TDM &dm, const QDate &today = QDate::currentDate());
    static QList<AccountChoice> AccountList(const QList<AccountRow> &accounts, bool withAll);
    static QList<CategoryChoice> CategoryList(const QSqlDatabase &db);
};

} // namespace lumeno
