#include "core/import/ColumnBillReader.h"

#include <cmath>

namespace lumeno {

namespace {

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromUtf8(n);
    return out;
}

// Header names padded with blanks (Alipay) or carrying a stray byte-order mark.
QString headerName(const QString &field)
{
    QString t = field.trimmed();
    t.remove(QChar(0xFEFF));
    return t;
}

bool isRule(const QString &first)
{
    return first.trimmed().startsWith(QStringLiteral("---"));
}

} // namespace

int ColumnBillReader::headerIndex(const QList<TextRecord> &records, QList<int> *columns) const
{
    // Header lines before the table are short; the table's header is within the first lines.
    const int limit = int(std::min<qsizetype>(records.size(), 60));
    for (int r = 0; r < limit; ++r) {
        QList<int> found(ColumnCount, -1);
        const QStringList &fields = records[r].fields;
        for (int f = 0; f < fields.size(); ++f) {
            const QString name = headerName(fields[f]);
            for (int c = 0; c < ColumnCount && c < m_layout.names.size(); ++c)
                if (found[c] < 0 && m_layout.names[c].contains(name))
                    found[c] = f;
        }
        bool all = true;
        for (Column c : m_layout.required)
            all = all && found[c] >= 0;
        if (all) {
            if (columns)
                *columns = found;
            return r;
        }
    }
    return -1;
}

bool ColumnBillReader::recognises(const BillFile &file) const
{
    QString head;
    QList<TextRecord> records;
    if (file.isSheet) {
        records = file.sheet.mid(0, 60);
        for (const TextRecord &r : std::as_const(records))
            head += r.fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    } else if (file.isText) {
        head = file.text.left(8000);
        records = BillText::split(head, QLatin1Char(','));
    } else {
        return false;
    }
    bool marked = false;
    for (const QString &m : m_layout.markers)
        marked = marked || head.contains(m);
    return marked && headerIndex(records, nullptr) >= 0;
}

BillRead ColumnBillReader::read(const BillFile &file) const
{
    BillRead out;
    out.format = m_layout.format;
    out.source = m_layout.source;
    QString error;
    int errorLine = 0;
    const QList<TextRecord> records
        = file.isSheet ? file.sheet : BillText::split(file.text, QLatin1Char(','), &error, &errorLine);
    QList<int> col;
    const int header = headerIndex(records, &col);
    if (header < 0) {
        out.error
            = QStringLiteral("找不到%1的表头（%2）").arg(m_layout.format, m_layout.names[Time].join(QLatin1Char('/')));
        return out;
    }
    auto field = [&col](const TextRecord &r, Column c) -> QString {
        const int i = col[c];
        return i >= 0 && i < r.fields.size() ? BillText::clean(r.fields[i]) : QString();
    };
    const int width = int(records[header].fields.size());
    for (int r = header + 1; r < records.size(); ++r) {
        const TextRecord &rec = records[r];
        if (isRule(rec.fields.value(0)))
            break; // the footer block of the bill starts here
        if (rec.fields.join(QString()).trimmed().isEmpty())
            continue;
        BillRow row;
        row.line = rec.line;
        // A row cut short: the file ends in the middle of it, or a line break crept in.
        if (rec.fields.size() < std::min(width, int(col[Amount]) + 1)) {
            out.bad.append({rec.line, QStringLiteral("字段不全")});
            continue;
        }
        const QString timeText = field(rec, Time);
        std::optional<QDateTime> time = BillText::parseDateTime(timeText);
        bool isNumber = false;
        const double serial = timeText.toDouble(&isNumber);
        if (!time && isNumber && serial > 20000 && serial < 80000) // a workbook's day number
            time = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(qint64(std::llround(serial * 86400.0)));
        if (!time) {
            out.bad.append({rec.line, timeText.isEmpty() ? QStringLiteral("没有交易时间")
                                                         : QStringLiteral("日期无法识别：%1").arg(timeText)});
            continue;
        }
        row.time = *time;
        const QString amountText = field(rec, Amount);
        const std::optional<Money> amount = BillText::parseAmount(amountText);
        if (!amount) {
            out.bad.append({rec.line, amountText.isEmpty() ? QStringLiteral("没有金额")
                                                           : QStringLiteral("金额无法识别：%1").arg(amountText)});
            continue;
        }
        row.amount = amount->abs();
        const QString flow = field(rec, Flow);
        if (flow == QStringLiteral("收入"))
            row.flow = BillFlow::Income;
        else if (flow == QStringLiteral("支出"))
            row.flow = BillFlow::Expense;
        else if (flow.isEmpty() || flow == QStringLiteral("不计收支") || flow == QStringLiteral("其他"))
            row.flow = BillFlow::Neutral;
        else {
            out.bad.append({rec.line, QStringLiteral("收/支无法识别：%1").arg(flow)});
            continue;
        }
        row.txType = field(rec, Type);
        row.counterparty = field(rec, Counterparty);
        row.item = field(rec, Item);
        row.method = field(rec, Method);
        row.status = field(rec, Status);
        row.externalId = field(rec, Id);
        row.orderRef = field(rec, OrderRef);
        row.remark = field(rec, Remark);
        out.rows.append(row);
    }
    if (!error.isEmpty() && out.rows.isEmpty()) {
        out.error = error;
        out.errorLine = errorLine;
    } else if (!error.isEmpty()) {
        out.bad.append({errorLine, error});
    }
    return out;
}

WeChatBillReader::WeChatBillReader()
    : ColumnBillReader({QStringLiteral("微信支付账单"),
                        QStringLiteral("wechat"),
                        {QStringLiteral("微信支付账单明细列表"), QStringLiteral("微信支付账单明细")},
                        {names({"交易时间"}), names({"交易类型"}), names({"交易对方"}), names({"商品"}),
                         names({"收/支"}), names({"金额(元)", "金额（元）"}), names({"支付方式"}), names({"当前状态"}),
                         names({"交易单号"}), names({"商户单号"}), names({"备注"})},
                        {Time, Type, Counterparty, Flow, Amount}})
{}

AlipayBillReader::AlipayBillReader()
    : ColumnBillReader({QStringLiteral("支付宝账单"),
                        QStringLiteral("alipay"),
                        {QStringLiteral("支付宝"), QStringLiteral("交易记录明细列表")},
                        {names({"交易时间", "交易创建时间"}), names({"交易分类", "类型"}), names({"交易对方"}),
                         names({"商品说明", "商品名称"}), names({"收/支"}), names({"金额", "金额（元）", "金额(元)"}),
                         names({"收/付款方式"}), names({"交易状态"}), names({"交易订单号", "交易号"}),
                         names({"商家订单号"}), names({"备注"})},
                        {Time, Counterparty, Flow, Amount}})
{}

} // namespace lumeno
