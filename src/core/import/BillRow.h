#pragma once
// What a reader makes of a bill or statement: its rows in one shape whatever the format,
// the rows it could not read with their line and reason, or why the file as a whole
// could not be read.

#include "core/data/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace lumeno {

enum class BillFlow {
    Income,  // 收入
    Expense, // 支出
    Neutral, // neither ("/", 不计收支): a move between the user's own places, or nothing
};

struct BillRow {
    // What an import keeps of a bill's text fields; the rest is cut and the row marked.
    static constexpr int MaxNameLength = 500; // counterparty, item, type, status, method
    static constexpr int MaxMemoLength = 2000;

    int line = 0; // the file's line the row starts on, from 1
    QDateTime time;
    bool timed = true; // false when the bill gave the day only
    BillFlow flow = BillFlow::Expense;
    Money amount; // never negative; the flow gives the direction
    QString counterparty;
    QString item;
    QString txType;
    QString status;
    QString method; // the payment method: 零钱, 余额宝, 中国银行(1234) …
    QString remark;
    QString externalId; // the bill's own transaction number; empty when it has none
    QString orderRef;   // the merchant's order number, which a refund shares with its payment
    // The account a file of several accounts lists the row under (its payment method
    // then): a transfer between two of them is listed under each. Empty otherwise.
    QString listedUnder;
    // The category the file names for the row ("餐饮:早餐" in a QIF file); empty when none.
    QString category;
    // A service fee the bill states within the amount (服务费¥0.20 of a withdrawal): it
    // went to the provider, not to the other side.
    Money fee;
    bool cut = false; // a text field was longer than the book keeps and was cut

    // Cuts every text field to what the book keeps, marking the row when it did.
    void limitText();
};

struct BadRow {
    int line = 0;
    QString reason;
};

struct BillRead {
    QString format; // what the file was read as, for people: "微信支付账单" …
    QString source; // the key external numbers are unique within: "wechat", "alipay" …
    QList<BillRow> rows;
    QList<BadRow> bad;
    QString error; // set when nothing could be read
    int errorLine = 0;
    bool needsDayOrder = false; // the dates can be read either way round: ask, then read again
    bool needsTemplate = false; // a bank's table no saved template fits: the header to map
    // Lines of the table's body that hold anything; more than rows and bad rows together
    // when a field ran over a line end (or the reader stopped early).
    int dataLines = 0;
    QStringList header;
    QString headerKey;
    bool ok() const { return error.isEmpty(); }
    int rowCount() const { return int(rows.size() + bad.size()); }
};

} // namespace lumeno
