/*
 * Imports bank statements from delimited text. `BankStatement::Table` finds the delimiter, the
 * header row and the row width by sampling records, and refuses text whose rows mostly lack a
 * date. A `BankTemplate` maps each role to a column index and is stored as JSON in dImportTemplate
 * under its name and the header key. `Read` then turns each record after the header into a bill
 * row or a bad-line entry.
 */
#include "core/import/BankTemplate.h"

#include "core/data/DbTransaction.h"
#include "core/data/ImportSchema.h"
#include "core/data/Sql.h"
#include "core/import/ColumnBillReader.h"
#include "core/import/RecordCursor.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace lumeno {

// Two statements whose trimmed header names match give the same key. This is what `Matching`
// compares.
QString BankTable::headerKey() const
{
    QStringList names;
    for (const QString &h : header)
        names << h.trimmed();
    return names.join(QLatin1Char('|'));
}

QString BankTemplate::roleText(Role r)
{
    static const char16_t *const texts[]
        = {u"日期", u"金额（正收负支）", u"支出金额", u"收入金额", u"交易对方", u"摘要", u"交易号", u"余额"};
    // Any role outside the table's range gives an empty string.
    return r >= 0 && r < RoleCount ? QString::fromUtf16(texts[r]) : QString();
}

// A date column is required, plus at least one of the signed, debit or credit amount columns.
bool BankTemplate::usable() const
{
    return columns[Date] >= 0 && (columns[Amount] >= 0 || columns[Debit] >= 0 || columns[Credit] >= 0);
}

QString BankTemplate::toJson() const
{
    QJsonArray cols;
    for (int c : columns)
        cols.append(c);
    QJsonObject o{{QStringLiteral("columns"), cols}, {QStringLiteral("dayOrder"), int(dayOrder)}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Entries that are not integers become -1. Roles beyond the stored array keep the template's
// defaults, and a missing dayOrder reads as 0. Text that is not a JSON object gives no template.
std::optional<BankTemplate> BankTemplate::fromJson(const QString &json)
{
    const QJsonDocument d = QJsonDocument::fromJson(json.toUtf8());
    if (!d.isObject())
        return std::nullopt;
    BankTemplate t;
    const QJsonArray cols = d.object().value(QStringLiteral("columns")).toArray();
    for (int i = 0; i < RoleCount && i < cols.size(); ++i)
        t.columns[i] = cols[i].toInt(-1);
    t.dayOrder = DayOrder(d.object().value(QStringLiteral("dayOrder")).toInt());
    return t;
}

namespace {

bool isComment(const RecordView &r)
{
    return r.fields.value(0).trimmed().startsWith(u'#');
}

// How many records the table's shape is judged from.
constexpr int kSample = 200;

} // namespace

std::optional<BankTable> BankStatement::Table(const QString &text)
{
    // The header: the first line (not a comment) with three or more fields that the most
    // lines after it share in number.
    QString firstLine;
    // Only the first 20000 characters are searched, splitting on comma, tab or semicolon, just to
    // choose the line the delimiter is detected from.
    for (const QString &l : text.left(20000).split(QLatin1Char('\n')))
        if (l.split(QRegularExpression(QStringLiteral("[,\\t;]"))).size() >= 3 && !l.startsWith(QLatin1Char('#'))) {
            firstLine = l;
            break;
        }
    if (firstLine.isEmpty())
        return std::nullopt;
    const QChar delimiter = BillText::detectDelimiter(firstLine);
    QList<std::pair<int, QStringList>> sample; // line, fields
    {
        RecordCursor cursor(text, delimiter);
        RecordView r;
        while (sample.size() < kSample && cursor.next(r))
            if (r.damage.isEmpty() && !isComment(r)) {
                QStringList fields;
                for (const QStringView f : r.fields)
                    fields << f.toString();
                sample.append({r.line, fields});
            }
    }
    QHash<qsizetype, int> widths;
    for (const auto &[line, fields] : std::as_const(sample))
        ++widths[fields.size()];
    qsizetype width = 0;
    int most = 0;
    // The width is the field count of three or more shared by the most sampled records, and a tie
    // goes to the wider count. Example: 40 records of 5 fields and 40 of 3 give width 5. At least
    // two records must share it.
    for (auto it = widths.begin(); it != widths.end(); ++it)
        if (it.key() >= 3 && (it.value() > most || (it.value() == most && it.key() > width))) {
            width = it.key();
            most = it.value();
        }
    if (width < 3 || most < 2)
        return std::nullopt;
    BankTable table;
    table.text = text;
    table.delimiter = delimiter;
    // A statement's rows carry a date: a table whose rows mostly do not is something else.
    int dated = 0;
    int full = 0;
    for (const auto &[line, fields] : std::as_const(sample)) {
        if (fields.size() != width)
            continue;
        // The first sampled record of the chosen width becomes the header and is not counted as a
        // data row.
        if (table.header.isEmpty()) {
            table.header = fields;
            table.headerLine = line;
            continue;
        }
        ++full;
        for (const QString &f : fields)
            if (BillText::parseDateTime(f.trimmed())) {
                ++dated;
                break;
            }
    }
    for (QString &h : table.header)
        h = h.trimmed().remove(QChar(0xFEFF));
    // At least half of the full-width rows must hold a parseable date somewhere. Example: 5 dated
    // out of 10 passes and 4 out of 10 fails.
    if (full == 0 || dated * 2 < full)
        return std::nullopt;
    return table;
}

BillRead BankStatement::Read(const BankTable &table, const BankTemplate &t, int most)
{
    BillRead out;
    out.format = t.name.isEmpty() ? QStringLiteral("银行对账单") : t.name;
    out.source = QStringLiteral("bank:%1").arg(t.name);
    auto field = [&t](const RecordView &r, BankTemplate::Role role) {
        return BillText::clean(r.field(t.columns[role]));
    };
    const int width = int(table.header.size());
    RecordCursor cursor(table.text, table.delimiter);
    RecordView r;
    // Consumes records up to and including the header record, because the loop stops on the first
    // record whose line is not before `headerLine`.
    while (cursor.next(r) && r.line < table.headerLine) {
    }
    cursor.setWidth(width);
    // The content-line count at this point is subtracted at the end, so `dataLines` counts only
    // what follows the header.
    const int headerLines = cursor.contentLines();
    int read = 0;
    // A `most` of 0 or less reads everything. Otherwise the limit counts each record read,
    // including comments and bad rows.
    while ((most <= 0 || read < most) && cursor.next(r)) {
        ++read;
        if (!r.damage.isEmpty()) {
            out.bad.append({r.line, r.damage});
            continue;
        }
        if (isComment(r))
            continue;
        if (r.fields.size() < width || !r.complete) {
            out.bad.append({r.line, ColumnBillReader::incompleteRow()});
            continue;
        }
        // Extra trailing fields are accepted only when all of them are blank.
        if (r.fields.size() > width && !RecordView{0, r.fields.mid(width), true, {}}.blank()) {
            out.bad.append({r.line, QStringLiteral("字段比表头多 %1 个，各列对不上").arg(r.fields.size() - width)});
            continue;
        }
        BillRow row;
        row.line = r.line;
        const QString dateText = field(r, BankTemplate::Date);
        const std::optional<QDateTime> when = BillText::parseDateTime(dateText, t.dayOrder, &row.timed);
        if (!when) {
            out.bad.append({r.line, dateText.isEmpty() ? QStringLiteral("没有日期")
                                                       : QStringLiteral("日期无法识别：%1").arg(dateText)});
            continue;
        }
        row.time = *when;
        Money amount;
        QString badAmount;
        if (t.columns[BankTemplate::Amount] >= 0) {
            const QString a = field(r, BankTemplate::Amount);
            if (const std::optional<Money> v = BillText::parseAmount(a))
                amount = *v;
            else
                badAmount = a;
        } else {
            const QString debit = field(r, BankTemplate::Debit);
            const QString credit = field(r, BankTemplate::Credit);
            // An empty debit or credit counts as zero. Example: debit "50" with an empty credit
            // gives -50, which is read as an expense of 50.
            const std::optional<Money> d = debit.isEmpty() ? Money() : BillText::parseAmount(debit);
            const std::optional<Money> c = credit.isEmpty() ? Money() : BillText::parseAmount(credit);
            if (!d)
                badAmount = debit;
            else if (!c)
                badAmount = credit;
            else
                amount = *c - d->abs();
        }
        // `badAmount` is assigned only when a parse fails. Empty text then gets the missing-amount
        // message, and other text is quoted.
        if (!badAmount.isNull()) {
            out.bad.append({r.line, badAmount.isEmpty() ? QStringLiteral("没有金额")
                                                        : QStringLiteral("金额无法识别：%1").arg(badAmount)});
            continue;
        }
        row.amount = amount.abs();
        row.flow = amount < Money() ? BillFlow::Expense : BillFlow::Income;
        row.counterparty = field(r, BankTemplate::Counterparty);
        row.item = field(r, BankTemplate::Memo);
        row.externalId = field(r, BankTemplate::ExternalId);
        // With no counterparty column value, the memo stands in for it.
        if (row.counterparty.isEmpty())
            row.counterparty = row.item;
        out.rows.append(row);
    }
    out.dataLines = cursor.contentLines() - headerLines;
    // The error is set only when nothing at all was read, so a statement whose rows are all bad
    // reports its bad lines instead.
    if (out.rows.isEmpty() && out.bad.isEmpty())
        out.error = QStringLiteral("对账单中没有交易");
    return out;
}

QList<BankTemplate> BankStatement::Templates(const QSqlDatabase &db)
{
    QList<BankTemplate> list;
    // Without the import tables the list is empty. Rows whose settings fail to parse are skipped.
    if (!ImportSchema::Present(db))
        return list;
    QSqlQuery q = sql::exec(db, QStringLiteral("select ID, TemplateName, HeaderKey, Settings from dImportTemplate "
                                               "order by TemplateName"));
    while (q.next())
        if (std::optional<BankTemplate> t = BankTemplate::fromJson(q.value(3).toString())) {
            t->id = q.value(0).toInt();
            t->name = q.value(1).toString();
            t->headerKey = q.value(2).toString();
            list.append(*t);
        }
    return list;
}

std::optional<BankTemplate> BankStatement::Matching(const QSqlDatabase &db, const QString &headerKey)
{
    // Returns the first match in template-name order, passing over matches that are not usable.
    for (const BankTemplate &t : Templates(db))
        if (t.headerKey == headerKey && t.usable())
            return t;
    return std::nullopt;
}

int BankStatement::Save(const QSqlDatabase &db, const BankTemplate &t)
{
    DbTransaction tx(db);
    ImportSchema::CreateImportTables(db);
    // Saving under an existing name replaces that template, and it gets a new ID.
    sql::exec(db, QStringLiteral("delete from dImportTemplate where TemplateName=?"), {t.name});
    sql::exec(db, QStringLiteral("insert into dImportTemplate(TemplateName, HeaderKey, Settings) values(?, ?, ?)"),
              {t.name, t.headerKey, t.toJson()});
    // The new row's ID is read inside the same transaction, straight after the insert.
    const int id = sql::scalar(db, QStringLiteral("select last_insert_rowid()")).toInt();
    tx.commit();
    return id;
}

} // namespace lumeno
