#include "core/import/QifReader.h"

#include <QRegularExpression>

namespace lumeno {

namespace {

bool readableSection(const QString &header)
{
    const QString type = header.section(QLatin1Char(':'), 1).trimmed().toLower();
    return type == QLatin1String("bank") || type == QLatin1String("cash") || type == QLatin1String("ccard")
           || type == QLatin1String("oth a") || type == QLatin1String("oth l");
}

} // namespace

bool QifReader::recognises(const BillFile &file) const
{
    if (!file.isText)
        return false;
    const QString head = file.text.left(2000).trimmed();
    return head.startsWith(QLatin1String("!Type:"), Qt::CaseInsensitive)
           || head.startsWith(QLatin1String("!Account"), Qt::CaseInsensitive)
           || head.startsWith(QLatin1String("!Option"), Qt::CaseInsensitive);
}

BillRead QifReader::read(const BillFile &file) const
{
    BillRead out;
    out.format = QStringLiteral("QIF 文件");
    out.source = QStringLiteral("qif");
    const QStringList lines = file.text.split(QLatin1Char('\n'));

    // The day–month order: a date with a first part above 12 is day first, one with a
    // second part above 12 month first; when no date tells, the user is asked.
    DayOrder order = file.dayOrder;
    if (order == DayOrder::Unknown) {
        bool open = false;
        for (const QString &raw : lines) {
            const QString l = raw.trimmed();
            if (!l.startsWith(QLatin1Char('D')))
                continue;
            const QString d = l.mid(1);
            const QStringList parts = d.split(QRegularExpression(QStringLiteral("[/.'-]")));
            if (parts.size() < 3 || parts[0].size() == 4)
                continue;
            if (parts[0].trimmed().toInt() > 12)
                order = DayOrder::DayFirst;
            else if (parts[1].trimmed().toInt() > 12)
                order = DayOrder::MonthFirst;
            else if (BillText::ambiguousOrder(d))
                open = true;
            if (order != DayOrder::Unknown)
                break;
        }
        if (order == DayOrder::Unknown && open) {
            out.needsDayOrder = true;
            out.error = QStringLiteral("文件中的日期分不出日和月的先后（如 01/02/2024），请指定日期顺序");
            return out;
        }
    }

    bool readable = true;
    bool accountBlock = false;
    bool accountList = false; // between !Option:AutoSwitch and !Clear:AutoSwitch: the list of accounts
    QString account;          // the account the following rows are listed under, when the file names it
    BillRow row;
    bool any = false;
    bool amountSeen = false;
    bool dateBad = false;
    QString badReason;
    for (int i = 0; i < lines.size(); ++i) {
        const QString l = lines[i].trimmed();
        if (l.isEmpty())
            continue;
        if (l.startsWith(QLatin1Char('!'))) {
            if (l.startsWith(QLatin1String("!Option:AutoSwitch"), Qt::CaseInsensitive))
                accountList = true;
            else if (l.startsWith(QLatin1String("!Clear:AutoSwitch"), Qt::CaseInsensitive))
                accountList = false;
            accountBlock = l.startsWith(QLatin1String("!Account"), Qt::CaseInsensitive);
            if (accountBlock && !accountList)
                account.clear();
            // settings (!Option, !Clear) and account lists carry no transactions
            if (l.startsWith(QLatin1String("!Type:"), Qt::CaseInsensitive))
                readable = readableSection(l);
            continue;
        }
        if (accountList)
            continue;
        if (accountBlock) {
            // the account whose rows follow
            if (l.startsWith(QLatin1Char('N')))
                account = l.mid(1).trimmed().replace(QChar(0x2028), QLatin1Char('\n'));
            else if (l.startsWith(QLatin1Char('^')))
                accountBlock = false;
            continue;
        }
        if (!readable)
            continue;
        if (!any) {
            row = BillRow{};
            row.line = i + 1;
            amountSeen = dateBad = false;
            badReason.clear();
            any = true;
        }
        const QChar code = l.at(0);
        // A line break inside a field travels as U+2028, since each field is one line.
        QString value = l.mid(1).trimmed();
        value.replace(QChar(0x2028), QLatin1Char('\n'));
        switch (code.unicode()) {
        case 'D':
            if (const std::optional<QDateTime> t = BillText::parseDateTime(value, order, &row.timed))
                row.time = *t;
            else {
                dateBad = true;
                badReason = QStringLiteral("日期无法识别：%1").arg(value);
            }
            break;
        case 'T':
        case 'U':
            if (const std::optional<Money> a = BillText::parseAmount(value)) {
                row.amount = a->abs();
                row.flow = *a < Money() ? BillFlow::Expense : BillFlow::Income;
                amountSeen = true;
            } else if (badReason.isEmpty()) {
                badReason = QStringLiteral("金额无法识别：%1").arg(value);
            }
            break;
        case 'P': row.counterparty = value; break;
        case 'M': row.item = value; break;
        case 'N': row.remark = value; break;
        case 'L': row.txType = value; break;
        case '^': {
            any = false;
            if (!badReason.isEmpty() || dateBad) {
                out.bad.append({row.line, badReason});
                break;
            }
            if (!row.time.isValid()) {
                out.bad.append({row.line, QStringLiteral("没有日期")});
                break;
            }
            if (!amountSeen) {
                out.bad.append({row.line, QStringLiteral("没有金额")});
                break;
            }
            // A file of several accounts names each one as "[账户]", as its transfers do: the
            // rows are entered on the account that name is mapped to.
            const QString own = account.isEmpty() ? QString() : QLatin1Char('[') + account + QLatin1Char(']');
            row.method = own;
            row.listedUnder = own;
            // "[账户]" naming the section's own account is its opening balance, which
            // raises or lowers the account like any income or expense.
            if (!own.isEmpty() && row.txType == own) {
                row.txType = QStringLiteral("期初余额");
            } else if (row.txType.startsWith(QLatin1Char('[')) && row.txType.endsWith(QLatin1Char(']'))) {
                // "[账户]" as the category moves money between two accounts.
                const QString other = row.txType;
                row.txType = QStringLiteral("转账");
                if (row.flow == BillFlow::Expense) {
                    row.counterparty = other; // from this account to the other
                } else {
                    row.method = other; // from the other into this one
                    if (!own.isEmpty())
                        row.counterparty = own;
                }
                row.flow = BillFlow::Neutral;
            } else {
                row.category = row.txType; // "组:科目", as the program that wrote it names it
            }
            if (row.item.isEmpty())
                row.item = row.txType;
            out.rows.append(row);
            break;
        }
        default: break; // cleared marks, addresses, splits: nothing the book keeps
        }
    }
    if (any)
        out.bad.append({row.line, QStringLiteral("最后一条记录没有结束（缺少 ^），文件可能不完整")});
    if (out.rows.isEmpty() && out.bad.isEmpty())
        out.error = QStringLiteral("QIF 文件中没有银行、现金或信用卡的交易");
    return out;
}

} // namespace lumeno
