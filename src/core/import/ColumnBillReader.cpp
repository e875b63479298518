/*
 * Reads bills laid out as tables whose columns are found by name. A Layout holds each column's
 * accepted names, the markers of the header block and the columns that must be present; the WeChat
 * and Alipay readers differ only in that layout. recognises needs a marker in the file's head and
 * a header row within the first records. read finds the header again, fixes the row width from it,
 * and turns each later record into a BillRow or a BadRow until it meets a dashed footer rule. When
 * a read yields no row at all, its first bad row becomes the file's error.
 */
#include "core/import/ColumnBillReader.h"

#include "core/import/RecordCursor.h"

#include <QRegularExpression>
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

bool isRule(QStringView first)
{
    // A record whose first field starts with three dashes is the rule above the bill's footer
    // block.
    return first.trimmed().startsWith(u"---");
}

// The header of a bill's table is within its first records.
constexpr int kHeaderSearch = 60;

} // namespace

bool ColumnBillReader::isHeader(const RecordView &record, QList<int> *columns) const
{
    // found[c] is the index of the field that names column c, or -1; the first field that matches
    // wins.
    QList<int> found(ColumnCount, -1);
    for (int f = 0; f < record.fields.size(); ++f) {
        const QString name = headerName(record.fields[f].toString());
        // names may list fewer columns than ColumnCount; any column beyond that list stays at -1.
        for (int c = 0; c < ColumnCount && c < m_layout.names.size(); ++c)
            if (found[c] < 0 && m_layout.names[c].contains(name))
                found[c] = f;
    }
    // Only the required columns must be found; the optional ones may stay at -1.
    for (Column c : m_layout.required)
        if (found[c] < 0)
            return false;
    // columns is written only on success, so a failed check leaves the caller's list untouched.
    if (columns)
        *columns = found;
    return true;
}

bool ColumnBillReader::recognises(const BillFile &file) const
{
    if (!file.isSheet && !file.isText)
        return false;
    QString head;
    if (file.isSheet) {
        // A sheet's first records are joined with commas, so markers are searched in the same way
        // as in text.
        for (const TextRecord &r : file.sheet.mid(0, kHeaderSearch))
            head += r.fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    } else {
        // Only the first 8000 characters are searched, both for a marker and for the header row.
        head = file.text.left(8000);
    }
    bool marked = false;
    for (const QString &m : m_layout.markers)
        marked = marked || head.contains(m);
    if (!marked)
        return false;
    RecordCursor cursor = file.isSheet ? RecordCursor(&file.sheet) : RecordCursor(head, QLatin1Char(','));
    RecordView record;
    // A damaged record never counts as the header, even when its names fit.
    for (int seen = 0; seen < kHeaderSearch && cursor.next(record); ++seen)
        if (record.damage.isEmpty() && isHeader(record, nullptr))
            return true;
    return false;
}

BillRead ColumnBillReader::read(const BillFile &file) const
{
    BillRead out;
    out.format = m_layout.format;
    out.source = m_layout.source;
    RecordCursor cursor = file.isSheet ? RecordCursor(&file.sheet) : RecordCursor(file.text, QLatin1Char(','));
    RecordView rec;
    QList<int> col;
    bool found = false;
    // Header lines before the table are short; the table's header is within the first lines.
    for (int seen = 0; !found && seen < kHeaderSearch && cursor.next(rec); ++seen)
        found = rec.damage.isEmpty() && isHeader(rec, &col);
    // The error lists the time column's accepted names, for example 交易时间/交易创建时间 for Alipay.
    if (!found) {
        out.error
            = QStringLiteral("找不到%1的表头（%2）").arg(m_layout.format, m_layout.names[Time].join(QLatin1Char('/')));
        return out;
    }
    // The header's width sets how many fields each text row must have.
    const int width = int(rec.fields.size());
    cursor.setWidth(width);
    // The lines read so far are the header block; they are subtracted at the end so that dataLines
    // counts the table's body only.
    const int headerLines = cursor.contentLines();
    int footerLines = 0;
    // Every field goes through BillText::clean, so "/" or "-" reads as empty.
    auto field = [&col](const RecordView &r, Column c) -> QString {
        return BillText::clean(r.field(col[c]));
    };
    while (cursor.next(rec)) {
        // A record the cursor marked as damaged is kept as a bad row, with the cursor's reason.
        if (!rec.damage.isEmpty()) {
            out.bad.append({rec.line, rec.damage});
            continue;
        }
        // Nothing after the rule is read, and the rule's own line is taken off dataLines.
        if (isRule(rec.fields.value(0))) {
            footerLines = 1; // the footer block of the bill starts here
            break;
        }
        // A workbook leaves empty cells at a row's end out; a text row cut short lost them.
        if (!file.isSheet && (rec.fields.size() < width || !rec.complete)) {
            out.bad.append({rec.line, incompleteRow()});
            continue;
        }
        // Fields beyond the header's width are checked as a record of their own; the row is
        // refused only when that record is not blank.
        if (rec.fields.size() > width && !RecordView{0, rec.fields.mid(width), true, {}}.blank()) {
            out.bad.append({rec.line, QStringLiteral("字段比表头多 %1 个，各列对不上").arg(rec.fields.size() - width)});
            continue;
        }
        BillRow row;
        row.line = rec.line;
        const QString timeText = field(rec, Time);
        // Text dates are tried first; the parser sets row.timed only when it reads a date.
        std::optional<QDateTime> time = BillText::parseDateTime(timeText, DayOrder::Unknown, &row.timed);
        bool isNumber = false;
        const double serial = timeText.toDouble(&isNumber);
        // A number in this range that did not parse as a date is taken as a spreadsheet day count
        // from the base day in the code, rounded to the second. For example, 45000.5 is noon of
        // day 45000, and any fraction marks the row as timed.
        if (!time && isNumber && serial > 20000 && serial < 80000) { // a workbook's day number
            time = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(qint64(std::llround(serial * 86400.0)));
            row.timed = serial != std::floor(serial);
        }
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
        // The amount is stored without its sign: a negative figure still takes its direction from
        // the 收/支 column.
        row.amount = amount->abs();
        const QString flow = field(rec, Flow);
        // An empty flow, 不计收支 or 其他 is neutral; any other word refuses the row rather than
        // guessing a direction.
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
        // A fee named in the remark is kept beside the amount, which stays whole.
        if (const std::optional<Money> fee = serviceFee(row.remark))
            row.fee = *fee;
        out.rows.append(row);
    }
    // For example, 3 header lines, 40 lines read in all and a rule give 40 - 1 - 3 = 36 body
    // lines.
    out.dataLines = cursor.contentLines() - footerLines - headerLines;
    nothingReadable(out);
    return out;
}

std::optional<Money> ColumnBillReader::serviceFee(const QString &remark)
{
    // Matches 服务费 followed by an optional colon of either width, a currency sign and a number that
    // may contain commas, so "服务费¥0.20" captures 0.20.
    static const QRegularExpression fee(QStringLiteral("服务费\\s*[:：]?\\s*[¥￥]?\\s*([0-9][0-9,]*(?:\\.[0-9]+)?)"));
    const QRegularExpressionMatch m = fee.match(remark);
    if (!m.hasMatch())
        return std::nullopt;
    // The capture then goes through parseAmount, whose stricter pattern refuses loose commas such
    // as "1,2"; a zero fee counts as none.
    const std::optional<Money> amount = BillText::parseAmount(m.captured(1));
    if (!amount || amount->isZero())
        return std::nullopt;
    return amount->abs();
}

void ColumnBillReader::nothingReadable(BillRead &read)
{
    // A file of which no row can be read cannot be imported at all: its first fault is the
    // reason, where it stands.
    if (read.rows.isEmpty() && !read.bad.isEmpty() && read.error.isEmpty()) {
        read.error = read.bad.first().reason;
        read.errorLine = read.bad.first().line;
        // The bare incomplete-row reason carries no line number, so it is rewritten with one, for
        // example 第 9 行不完整….
        if (read.error == incompleteRow())
            read.error = QStringLiteral("第 %1 行不完整，可能是文件没有下载完").arg(read.errorLine);
    }
}

QString ColumnBillReader::incompleteRow()
{
    // nothingReadable compares reasons against this text, so rows must be given exactly this
    // string.
    return QStringLiteral("不完整，可能是文件没有下载完");
}

// WeChat requires time, type, counterparty, flow and amount; item, method, status, both numbers
// and remark are optional.
WeChatBillReader::WeChatBillReader()
    : ColumnBillReader({QStringLiteral("微信支付账单"),
                        QStringLiteral("wechat"),
                        {QStringLiteral("微信支付账单明细列表"), QStringLiteral("微信支付账单明细")},
                        {names({"交易时间"}), names({"交易类型"}), names({"交易对方"}), names({"商品"}),
                         names({"收/支"}), names({"金额(元)", "金额（元）"}), names({"支付方式"}), names({"当前状态"}),
                         names({"交易单号"}), names({"商户单号"}), names({"备注"})},
                        {Time, Type, Counterparty, Flow, Amount}})
{}

// Several Alipay columns accept two or three names, and the type column is not required.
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
