#pragma once
// One stock purchase or sale on an investment account: its trade lines with the tracked
// totals of amounts and fees, and the write that moves the holdings, the account and the
// running balances together.

#include "core/entry/BatchEntry.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lumeno {

class TDM;
struct AccountRow;

struct TradeLine {
    int id = 0;
    QString stockNo;
    QString stockName;
    qint64 quantity = 0;
    Money price;
    Money fare;
    Money amountAtEditStart;
    Money fareAtEditStart;
    Money amount() const { return price * quantity; }
};

class StockTradeEntry : public BatchEntry
{
public:
    static constexpr BusinessKind Purchase = BusinessKind::StockPurchase;
    static constexpr BusinessKind Sale = BusinessKind::StockSale;
    static QString title(BusinessKind kind);       // "买 入 股 票" / "卖 出 股 票"
    static QString defaultName(BusinessKind kind); // "买入股票" / "卖出股票"
    static int accountSlot(BusinessKind kind) { return kind == Purchase ? 11 : 10; }
    static QString noAccountWarning() { return QStringLiteral("请在[我的账户]-->[账户管理]处，先登记[投资]资金账户!"); }

    explicit StockTradeEntry(TDM &dm);

    bool OpenNew(BusinessKind kind);
    bool OpenEdit(int batchNo);
    void Close();
    bool isPurchase() const { return m_kind == Purchase; }
    QList<AccountRow> accounts() const;

    const QList<TradeLine> &lines() const { return m_lines; }
    int AddLine();
    void RemoveLine(int index);
    // A purchase looks the name up in the stock directory; a sale takes the holding's.
    void SetLineCode(int index, const QString &code);
    // A purchase's line may be named where the directory has no name for its code; false
    // (nothing changed) otherwise.
    bool SetLineName(int index, const QString &name);
    void SetLineQuantity(int index, qint64 quantity);
    void SetLinePrice(int index, Money price);
    void SetLineFare(int index, Money fare);

    Money trackedAmount() const { return m_trackedAmount; }
    Money trackedFare() const { return m_trackedFare; }
    QString totalLabel() const;

    // False, with the warning shown, when there is no line or `currentLine` has no code.
    bool Post(int currentLine);

private:
    // Replaces the line with `changed` and adds the change to the tracked totals; throws
    // MoneyOverflow, changing nothing, when its amount or fee is beyond the limit.
    void saveLine(int index, const TradeLine &changed);

    Money m_trackedAmount;
    Money m_trackedFare;
    QList<TradeLine> m_lines;
};

} // namespace lumeno
