#pragma once
// The readers of bills laid out as a table under a block of header lines (WeChat Pay and
// Alipay): the header row is found by its column names, never by position, and each
// row is read through the names.

#include "core/import/BillReader.h"

#include "core/import/RecordCursor.h"

#include <QList>
#include <QStringList>

namespace lumeno {

class ColumnBillReader : public BillReader
{
public:
    // The columns a bill can have; each is found under any of its names.
    enum Column { Time, Type, Counterparty, Item, Flow, Amount, Method, Status, Id, OrderRef, Remark, ColumnCount };

    bool recognises(const BillFile &file) const override;
    BillRead read(const BillFile &file) const override;

    // The service fee a remark states ("服务费¥0.20"); nullopt when it states none.
    static std::optional<Money> serviceFee(const QString &remark);
    // The reason a row the file stops in the middle of is left out.
    static QString incompleteRow();
    // Makes a read that found rows only to refuse them all a read of a file that cannot
    // be imported, with its first fault as the reason.
    static void nothingReadable(BillRead &read);

protected:
    struct Layout {
        QString format;
        QString source;
        QStringList markers;      // texts of the header block, any one enough
        QList<QStringList> names; // per column, its names; empty when the format has none
        QList<Column> required;   // what the header row must name
    };
    explicit ColumnBillReader(Layout layout) : m_layout(std::move(layout)) {}

private:
    bool isHeader(const RecordView &record, QList<int> *columns) const;

    Layout m_layout;
};

class WeChatBillReader final : public ColumnBillReader
{
public:
    WeChatBillReader();
};

class AlipayBillReader final : public ColumnBillReader
{
public:
    AlipayBillReader();
};

} // namespace lumeno
