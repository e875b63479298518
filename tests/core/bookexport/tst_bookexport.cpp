// The book written in each of the four forms and read back by the program that reads it:
// Beancount's bean-check, hledger, our own QIF import into an empty book, python's csv.
// Every account's balance at the end of every month is compared with the book's own
// running balance.

#include "ReportBook.h"

#include "core/bookexport/BeancountWriter.h"
#include "core/bookexport/BookCsvWriter.h"
#include "core/bookexport/BookExport.h"
#include "core/data/Schema.h"
#include "core/import/BillImport.h"
#include "core/import/BillReaders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Batch name that opens with a sign and digits and holds a semicolon, a quote and a backslash. The
// QIF test requires it to come back exactly once, and the CSV test requires it whole behind a
// leading apostrophe.
const QString kHostileName = QStringLiteral("-2+3 超市; \"x\" \\");
// Memo with an embedded newline, quotes, a semicolon and a pipe. The QIF and CSV tests require it
// back unchanged, and the Beancount test looks for it quoted beside the name.
const QString kHostileMemo = QStringLiteral("第一行\n第二行 \"引号\" ;|");

// ReportBook and what it leaves out: names every form has to escape, four decimals, a
// borrowing repaid, a stock sale, an account with a name like a formula.
struct ExportBook : ReportBook {
    // Category ids for category() below. HostileSub gives Hostile as its third argument, and the
    // Beancount test expects its name to be exported as the parent's and its own joined by a
    // colon.
    enum { Hostile = 9030, HostileSub = 9031, Bracketed = 9032 };
    // Id that Accounts::Save returns for the account whose name begins with '=' and holds a colon
    // and quotes; it stays 0 until the constructor has saved it.
    int odd = 0;

    ExportBook()
    {
        category(Hostile, 2, 0, 1, Hostile, "吃:喝 \"好\"");
        category(HostileSub, 2, Hostile, 2, Hostile, "1号/店;=SUM(A1)");
        category(Bracketed, 1, 0, 1, Bracketed, "[钱包]");
        // Saved with a four-decimal amount, so any form that rounded to two places would fail the
        // balance comparisons.
        odd = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("=招行:储蓄 \"卡\""), m("250.1234"),
                                         QString()},
                             Money(), QDate(2026, 1, 1));
        // One entry with two lines, 12.3456 and 0.0001, so the forms must keep amounts down to one
        // ten-thousandth.
        named(2, odd, on(2026, 10, 5), kHostileName, kHostileMemo, {{HostileSub, "12.3456"}, {Meals, "0.0001"}});
        // A name beginning with '@' on a line to the bracketed category, whose name looks like
        // QIF's bracketed account reference.
        named(1, cash, on(2026, 10, 6), QStringLiteral("@利息"), QString(), {{Bracketed, "7.0005"}});
        // transfer() returns the entry that repay() settles in December, so the borrowing moves
        // balances in October and again in December.
        const int borrowed = transfer(4, debt, odd, "300.5", on(2026, 10, 10));
        repay(borrowed, on(2026, 12, 2));
        // A 0.0003 move, which every form must carry without losing it to rounding.
        transfer(1, odd, bank, "0.0003", on(2026, 12, 3));
        // Late November, so the "November" data row has to include the sale.
        stockSale(on(2026, 11, 28));
    }

    // Posts one income or expense entry. Each pair in lines is a category id and an amount string.
    // The first pair's category opens the entry, and AddLine adds each later line before its
    // category and amount are set. lines must not be empty, because first() is read.
    void named(int kind, int account, const QDateTime &when, const QString &name, const QString &memo,
               const QList<std::pair<int, const char *>> &lines)
    {
        IncomeExpenseEntry e(book.dm());
        QVERIFY(e.OpenNew(businessKindFromStored(kind), lines.first().first));
        e.busiDate = when;
        e.finaId = account;
        e.batchName = name;
        e.memo = memo;
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                e.AddLine(lines[i].first);
            e.SetLineCategory(i, lines[i].first);
            e.SetLineAmount(i, m(lines[i].second));
            // Only the first line gets this memo, which begins with '=' and contains quotes, so
            // the CSV writer must treat it as text.
            e.SetLineMemo(i, i == 0 ? QStringLiteral("=1+1 \"行\"") : QString());
        }
        // A failed QVERIFY returns only from this helper, so the constructor goes on posting the
        // remaining entries while the failure is recorded.
        QVERIFY(e.Post());
    }

    // Sells 40 shares from invest. The Beancount test expects the sale at the 10.00 cost of a
    // 100-share holding, not at the 12.5 price.
    void stockSale(const QDateTime &when)
    {
        StockTradeEntry e(book.dm());
        QVERIFY(e.OpenNew(StockTradeEntry::Sale));
        e.busiDate = when;
        e.finaId = invest;
        e.SetLineCode(0, QStringLiteral("600000"));
        e.SetLineQuantity(0, 40);
        e.SetLinePrice(0, m("12.5"));
        e.SetLineFare(0, m("1.2345"));
        QVERIFY(e.Post(0));
    }
};

// The book's running balance of an account after every entry up to the end of `day`.
Money bookBalance(const QSqlDatabase &db, int finaId, const QDate &day)
{
    // Takes CurBal of the latest batch dated before the next day. Equal dates are ordered by the
    // highest ID, which is the last one posted. Example: day 2026-11-30 compares BusiDate with
    // dateText(2026-12-01), so every entry of the 30th counts.
    return Money::fromVariant(sql::scalar(db,
                                          QStringLiteral("select CurBal from tFinaBatch where FinaID=? and BusiDate<? "
                                                         "order by BusiDate desc, ID desc limit 1"),
                                          {finaId, sql::dateText(day.addDays(1))}));
}

// Every account's id and name in id order. All per-account comparisons walk this list.
QList<std::pair<int, QString>> accounts(const QSqlDatabase &db)
{
    QList<std::pair<int, QString>> out;
    QSqlQuery q = sql::exec(db, QStringLiteral("select FinaID, FinaName from dFinaInfo order by FinaID"));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// Last day of each month from from's month through to's, with the final one clipped to `to`.
// Example: 2026-10-06 to 2026-12-03 gives 10-31, 11-30 and 12-03. For 2026-11-01 to 2026-11-30 it
// gives just 11-30.
QList<QDate> monthEnds(const QDate &from, const QDate &to)
{
    QList<QDate> out;
    for (QDate d(from.year(), from.month(), 1); d <= to; d = d.addMonths(1)) {
        const QDate last(d.year(), d.month(), d.daysInMonth());
        out.append(last < to ? last : to);
    }
    return out;
}

// code stays -1 when the process times out or does not exit normally.
struct Ran {
    int code = -1;
    QString out;
    QString err;
};

// Waits up to 120000 ms, two minutes. A program that fails to start or doesn't finish in time
// yields code -1 with empty output.
Ran run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Ran r;
    if (!p.waitForFinished(120000))
        return r;
    // A crash maps to -1, so code 0 means only a normal exit with status 0.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Searches PATH for the program. An empty result makes the caller's QVERIFY fail, after the
// warning has named the script that installs it.
QString tool(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qWarning("%s is missing; scripts/install-deps.sh installs it", qPrintable(name));
    return path;
}

// Writes "book.<suffix>" into dir. Invalid from and to are passed through as open bounds. The path
// is returned even when the export fails, with only a warning, so the later checks fail on the
// file instead.
QString exportTo(const QTemporaryDir &dir, TempBook &book, BookFormat format, const QDate &from = {},
                 const QDate &to = {})
{
    BookExportOptions o;
    o.format = format;
    o.from = from;
    o.to = to;
    o.path = dir.filePath(QStringLiteral("book.") + BookExportOptions::suffix(format));
    const BookExportResult r = BookExport::Run(book.db(), o);
    if (!r.ok())
        qWarning("%s", qPrintable(r.error));
    return o.path;
}

// The whole file as UTF-8, or an empty string when it can't be opened.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A Beancount string's text.
QString unquoted(const QString &s)
{
    QString out;
    for (int i = 1; i + 1 < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 2 < s.size())
            ++i;
        out += s[i];
    }
    return out;
}

// The balance assertions of a file, by book account name and day, and the accounts'
// names found in their declarations.
using Assertions = QHash<QString, QHash<QDate, Money>>;

Assertions beancountAssertions(const QString &text)
{
    QHash<QString, QString> bookName; // Beancount account → the book's name
    // Matches an open directive whose next line carries the two-space-indented name metadata. The
    // captured quoted string is unescaped to the book's name.
    static const QRegularExpression open(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d open (\\S+).*\\n  name: (\".*\")$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = open.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        bookName.insert(m.captured(1), unquoted(m.captured(2)));
    }
    Assertions out;
    // Two spaces separate the account from the amount, and only CNY assertions are read.
    static const QRegularExpression balance(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d) balance (\\S+)  (\\S+) CNY$"),
                                            QRegularExpression::MultilineOption);
    for (auto it = balance.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The assertion holds at the beginning of its day: the balance of the day before.
        out[bookName.value(m.captured(2))].insert(QDate::fromString(m.captured(1), Qt::ISODate).addDays(-1),
                                                  *Money::parse(m.captured(3)));
    }
    return out;
}

// Reads hledger journal text. Each account is declared as "account NAME  ; book name", and the
// comment is taken raw, without unquoting. Assertions are 0 CNY postings with "= amount" inside
// transactions titled 月末余额. Their date is used as is, unlike Beancount's, which is moved back a
// day.
Assertions ledgerAssertions(const QString &text)
{
    QHash<QString, QString> bookName;
    static const QRegularExpression declared(QStringLiteral("^account (.+?)  ; (.*)$"),
                                             QRegularExpression::MultilineOption);
    for (auto it = declared.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        bookName.insert(m.captured(1), m.captured(2));
    }
    Assertions out;
    // Captures the run of four-space-indented posting lines that follow each assertion
    // transaction's header.
    static const QRegularExpression block(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d) \\* 月末余额\\n((?:    .*\\n)+)"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression line(QStringLiteral("^    (.+?)  0 CNY = (\\S+) CNY$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = block.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QDate day = QDate::fromString(m.captured(1), Qt::ISODate);
        for (auto l = line.globalMatch(m.captured(2)); l.hasNext();) {
            const auto a = l.next();
            out[bookName.value(a.captured(1))].insert(day, *Money::parse(a.captured(2)));
        }
    }
    return out;
}

// Every account has an assertion at every month end of the period, equal to the book's.
void compareWithBook(const Assertions &found, const QSqlDatabase &db, const QDate &from, const QDate &to)
{
    // Each account must have an assertion on every month end of the period. Amounts are compared
    // as four-decimal strings, so 12.3 and 12.3000 are equal.
    for (const auto &[finaId, name] : accounts(db)) {
        QVERIFY2(found.contains(name), qPrintable(name));
        for (const QDate &day : monthEnds(from, to)) {
            QVERIFY2(found[name].contains(day), qPrintable(name + day.toString(Qt::ISODate)));
            QCOMPARE(found[name].value(day).toString(4), bookBalance(db, finaId, day).toString(4));
        }
    }
}

// An invalid from means the earliest BusiDate in the book.
QDate firstDay(const QSqlDatabase &db, const QDate &from)
{
    if (from.isValid())
        return from;
    return sql::parseDateTime(sql::scalar(db, QStringLiteral("select min(BusiDate) from tFinaBatch"))).date();
}

// An invalid to means the latest BusiDate in the book.
QDate lastDay(const QSqlDatabase &db, const QDate &to)
{
    if (to.isValid())
        return to;
    return sql::parseDateTime(sql::scalar(db, QStringLiteral("select max(BusiDate) from tFinaBatch"))).date();
}

} // namespace

// Test slots that end in _data feed rows to the slot of the same name without the suffix, which
// runs once per row.
class TestBookExport : public QObject
{
    Q_OBJECT
private slots:
    // Three periods: the whole book, one closed month, and an open end starting 2026-10-06, the
    // day of the '@' entry. The first compared day is then 10-31.
    void beancountChecksAndHoldsTheBooksBalances_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("whole book") << QDate() << QDate();
        QTest::newRow("November") << QDate(2026, 11, 1) << QDate(2026, 11, 30);
        QTest::newRow("from mid-October on") << QDate(2026, 10, 6) << QDate();
    }
    void beancountChecksAndHoldsTheBooksBalances()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        ExportBook b;
        QTemporaryDir dir;
        const QString path = exportTo(dir, b.book, BookFormat::Beancount, from, to);
        const QString check = tool(QStringLiteral("bean-check"));
        QVERIFY(!check.isEmpty());
        const Ran r = run(check, {path});
        // Exit code 0 is not enough; bean-check must also print nothing at all.
        QVERIFY2(r.code == 0 && r.err.isEmpty() && r.out.isEmpty(), qPrintable(r.out + r.err));
        const QString text = fileText(path);
        compareWithBook(beancountAssertions(text), b.book.db(), firstDay(b.book.db(), from), lastDay(b.book.db(), to));
        // Shares at cost, a commodity of their own; the hostile names whole in the metadata.
        if (!from.isValid()) {
            QVERIFY(text.contains(QStringLiteral("Assets:Stocks:S600000  100 S600000 {10.00 CNY}")));
            QVERIFY(text.contains(QStringLiteral("Assets:Stocks:S600000  -40 S600000 {10.00 CNY}")));
            // In the open line the Chinese component gets an "X-" prefix and the separators become
            // '-' or are dropped. The name metadata keeps the full colon-joined name with its
            // quotes escaped.
            QVERIFY(text.contains(QStringLiteral(" open Expenses:X-吃-喝-好:1号-店-SUM-A1 CNY\n  name: "
                                                 "\"吃:喝 \\\"好\\\":1号/店;=SUM(A1)\"")));
            // Name and memo appear as two quoted strings separated by one space, escaped the way
            // the writer's quoted() does it.
            QVERIFY(text.contains(BeancountWriter::quoted(kHostileName) + QLatin1Char(' ')
                                  + BeancountWriter::quoted(kHostileMemo)));
        }
    }

    // Expected results: ASCII stays; a leading Chinese character gets "X-"; a leading digit or
    // capital keeps the text; colons and spaces become '-' and quotes vanish; a name of only signs
    // becomes "X".
    void beancountAccountNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("component");
        QTest::newRow("ASCII") << "Food" << "Food";
        QTest::newRow("Chinese") << "餐饮" << "X-餐饮";
        QTest::newRow("leading digit") << "1号店" << "1号店";
        QTest::newRow("colon and quotes") << "a:b \"c\"" << "X-a-b-c";
        QTest::newRow("capital then Chinese") << "A股" << "A股";
        QTest::newRow("only signs") << ":;" << "X";
    }
    void beancountAccountNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, component);
        QCOMPARE(BeancountWriter::component(name), component);
    }

    // Same three periods as the Beancount test.
    void ledgerJournalChecksAndHoldsTheBooksBalances_data() { beancountChecksAndHoldsTheBooksBalances_data(); }
    void ledgerJournalChecksAndHoldsTheBooksBalances()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        ExportBook b;
        QTemporaryDir dir;
        const QString path = exportTo(dir, b.book, BookFormat::Ledger, from, to);
        const QString hledger = tool(QStringLiteral("hledger"));
        QVERIFY(!hledger.isEmpty());
        // A plain check first, then the strict one, which also requires declared accounts and
        // commodities and ordered dates. Both must leave stderr empty.
        for (const QStringList &args :
             {QStringList{QStringLiteral("check")},
              QStringList{QStringLiteral("check"), QStringLiteral("accounts"), QStringLiteral("commodities"),
                          QStringLiteral("ordereddates")}}) {
            const Ran r = run(hledger, QStringList{QStringLiteral("-f"), path} + args);
            QVERIFY2(r.code == 0 && r.err.isEmpty(), qPrintable(r.out + r.err));
        }
        compareWithBook(ledgerAssertions(fileText(path)), b.book.db(), firstDay(b.book.db(), from),
                        lastDay(b.book.db(), to));

        // hledger's own balances at the period's end, per account, as the book has them.
        const Ran bal = run(hledger, {QStringLiteral("-f"), path, QStringLiteral("bal"), QStringLiteral("-O"),
                                      QStringLiteral("csv"), QStringLiteral("--flat"), QStringLiteral("-N"),
                                      QStringLiteral("--cost"), QStringLiteral("-e"),
                                      lastDay(b.book.db(), to).addDays(1).toString(Qt::ISODate)});
        QVERIFY2(bal.code == 0, qPrintable(bal.err));
        QHash<QString, Money> reported;
        // One row per account: a quoted name with doubled inner quotes, and an amount in CNY. Rows
        // in any other form do not match and are skipped.
        static const QRegularExpression row(QStringLiteral("^\"((?:[^\"]|\"\")*)\",\"(-?[0-9.]+) CNY\"$"),
                                            QRegularExpression::MultilineOption);
        for (auto it = row.globalMatch(bal.out); it.hasNext();) {
            const auto m = it.next();
            reported.insert(m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")),
                            *Money::parse(m.captured(2)));
        }
        const QString text = fileText(path);
        static const QRegularExpression declared(QStringLiteral("^account (.+?)  ; (.*)$"),
                                                 QRegularExpression::MultilineOption);
        // Maps each book name back to its journal account name, the reverse of ledgerAssertions'
        // map.
        QHash<QString, QString> journalName;
        for (auto it = declared.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            journalName.insert(m.captured(2), m.captured(1));
        }
        for (const auto &[finaId, name] : accounts(b.book.db())) {
            QVERIFY2(journalName.contains(name), qPrintable(name));
            QVERIFY2(reported.value(journalName.value(name)).toString(4)
                         == bookBalance(b.book.db(), finaId, lastDay(b.book.db(), to)).toString(4),
                     qPrintable(name + QLatin1Char('\n') + bal.out));
        }
    }

    // Our own import reads the QIF file into a book holding only the same accounts, to the
    // same balances at every month end, with the names and memos whole.
    void qifReadsBackIntoAnEmptyBook()
    {
        ExportBook b;
        QTemporaryDir dir;
        const QString path = exportTo(dir, b.book, BookFormat::Qif);

        // A book of its own beside the test book, on a connection of its own.
        QTemporaryDir targetDir;
        const QString targetFile = targetDir.filePath(QStringLiteral("data.dat"));
        QString error;
        QVERIFY2(Schema::CreateDataFile(targetFile, QStringLiteral("417395"), &error), qPrintable(error));
        TDM target(QStringLiteral("qif-target"));
        QVERIFY(target.Connect(targetFile));
        target.LoadDictionaries();
        auto inTarget = [&target](const QString &statement, const QVariantList &binds = {}) {
            return sql::scalar(target.db(), statement, binds);
        };
        ImportChoices choices;
        // Every account is recreated in the target with the same type and an empty amount. Its
        // "[name]" maps to the new id, and the account with the lowest book id becomes the
        // default.
        QHash<int, int> twin; // account in the book → the same account in the target
        for (const auto &[finaId, name] : accounts(b.book.db())) {
            const int type = b.book.scalar(QStringLiteral("select FinaTypeID from dFinaInfo where FinaID=?"), {finaId})
                                 .toInt();
            const int id = Accounts::Save(target, {0, accountTypeFromStored(type), name, Money(), QString()}, Money(),
                                          QDate(2026, 1, 1));
            twin.insert(finaId, id);
            choices.methodAccounts.insert(QLatin1Char('[') + name + QLatin1Char(']'), id);
            if (choices.defaultAccount == 0)
                choices.defaultAccount = id;
        }
        const BillRead read = BillReaders::ReadFile(path);
        QVERIFY2(read.ok(), qPrintable(read.error));
        // Every record must be read; a single rejected one fails the test.
        QVERIFY(read.bad.isEmpty());
        const ImportPlan plan = ImportPlan::Build(target.db(), read, choices);
        // Write's own result is not checked here; the balances compared below decide the outcome.
        BillImport::Write(target, plan, path);

        const QDate first = firstDay(b.book.db(), {});
        const QDate last = lastDay(b.book.db(), {});
        // Compares month-end running balances and the final CurBal between each twin pair.
        for (auto it = twin.begin(); it != twin.end(); ++it) {
            for (const QDate &day : monthEnds(first, last))
                QCOMPARE(bookBalance(target.db(), it.value(), day).toString(4),
                         bookBalance(b.book.db(), it.key(), day).toString(4));
            QCOMPARE(inTarget(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {it.value()}),
                     b.book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {it.key()}));
        }
        // The hostile name must land in exactly one batch. On failure the message lists every
        // FinaItemType:BatchName pair in the target.
        QVERIFY2(inTarget(QStringLiteral("select count(*) from tFinaBatch where BatchName=?"), {kHostileName}).toInt()
                     == 1,
                 qPrintable(inTarget(QStringLiteral("select group_concat(FinaItemType || ':' || BatchName, '|') "
                                                    "from tFinaBatch"))
                                .toString()));
        // The memo with the newline must come through exactly once.
        QCOMPARE(inTarget(QStringLiteral("select count(*) from tFinaDetail where MyMemo=?"), {kHostileMemo}).toInt(), 1);
        // Dictionaries are closed before the connection itself.
        target.CloseDictionaries();
        target.Close();
    }

    // python's csv reads one row per line with the hostile texts whole (formula-like ones
    // marked as text), and the amounts add up to each account's balance.
    void csvReadsBackToTheBooksSums()
    {
        ExportBook b;
        QTemporaryDir dir;
        const QString path = exportTo(dir, b.book, BookFormat::Csv);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The file must start with the UTF-8 byte order mark.
            QVERIFY(f.read(3) == QByteArray("\xEF\xBB\xBF"));
        }
        // The script's JSON output is read from three keys: header, sums and rows.
        const Ran r = run(QStringLiteral("python3"),
                          {QStringLiteral(LUMENO_TEST_DATA_DIR "/core/bookexport/read_book_csv.py"), path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QJsonObject back = QJsonDocument::fromJson(r.out.toUtf8()).object();
        // The script must see the same number of columns as the writer's header has.
        QCOMPARE(back[u"header"].toArray().size(), BookCsvWriter::header().size());
        const QJsonObject sums = back[u"sums"].toObject();
        for (const auto &[finaId, name] : accounts(b.book.db())) {
            const Money balance = Money::fromVariant(
                b.book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {finaId}));
            // Names marked as text, such as the account beginning with '=', are keyed with a
            // leading apostrophe. toString falls back to the plain name for the others.
            QCOMPARE(Money::parse(sums[QLatin1Char('\'') + name].toString(sums[name].toString()))->toString(4),
                     balance.toString(4));
        }
        bool hostileSeen = false;
        for (const QJsonValue &v : back[u"rows"].toArray()) {
            const QJsonArray row = v.toArray();
            // Column 3 holds the batch name. It carries the apostrophe because the name begins
            // with '-'.
            if (row[3].toString() != QLatin1Char('\'') + kHostileName)
                continue;
            hostileSeen = true;
            // The account name beginning with '=' is marked too, while the memo in column 8,
            // beginning with a Chinese character, stays bare.
            QCOMPARE(row[1].toString(), QStringLiteral("'=招行:储蓄 \"卡\""));
            QCOMPARE(row[8].toString(), kHostileMemo);
        }
        QVERIFY(hostileSeen);
        // amounts stay numbers: "-12.3456", never marked
        QVERIFY(fileText(path).contains(QStringLiteral(",-12.3456,")));
    }

    // A target that cannot be written leaves nothing behind and an existing file whole.
    void failedExportLeavesTheTarget()
    {
        ExportBook b;
        QTemporaryDir dir;
        BookExportOptions o;
        o.format = BookFormat::Csv;
        o.path = dir.filePath(QStringLiteral("kept.csv"));
        {
            QFile f(o.path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        // The progress callback returns false once percent reaches 99, so the export stops after
        // writing nearly everything. The old "kept" content must survive, with no other file left
        // in the folder.
        const BookExportResult stopped = BookExport::Run(b.book.db(), o, [](int percent) { return percent < 99; });
        QCOMPARE(stopped.outcome, BookExportResult::Stopped);
        QCOMPARE(fileText(o.path), QStringLiteral("kept"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.csv")});
        // A path under folders that don't exist must fail outright.
        o.path = dir.filePath(QStringLiteral("no/such/folder/x.csv"));
        QCOMPARE(BookExport::Run(b.book.db(), o).outcome, BookExportResult::Failed);
    }
};

// Runs the tests without a GUI application. The moc include follows because the Q_OBJECT class
// lives in this .cpp.
QTEST_GUILESS_MAIN(TestBookExport)
#include "tst_bookexport.moc"
