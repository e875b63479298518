/*
 * Exercises the record books against a temporary data file: contacts, plans, diary entries and web
 * sites. Each test fills tables with plain SQL through its own TempBook. It then drives a book
 * through calls such as Query, ShowAll, setValue, Add and Save, and reads the stored rows back
 * with scalar queries. This way both what a book shows and what it writes to the table are
 * checked.
 */
#include "TestSupport.h"

#include "core/data/Sql.h"
#include "core/records/CustInfoBook.h"
#include "core/records/LogInfoBook.h"
#include "core/records/PlanInfoBook.h"
#include "core/records/WebInfoBook.h"

#include <QTest>
#include <algorithm>

using namespace lumeno;
using lumeno::test::TempBook;

namespace {

// Returns the field's text for every shown row, sorted, so that a check does not depend on the
// order the book lists rows in. The expected lists in the tests are written in that same sorted
// order.
QStringList column(const RecordBook &book, const QString &field)
{
    QStringList values;
    for (int r = 0; r < book.rowCount(); ++r)
        values.append(book.text(r, field));
    std::sort(values.begin(), values.end());
    return values;
}

void addContacts(TempBook &book)
{
    // Three contacts. The second has IsDel=1, so ShowAll hides it, yet the searches below still
    // find it. The third has no company or address, and it is the only phone number that does not
    // start with 13.
    const QString insert
        = QStringLiteral("insert into dCustInfo(CustType, CustAlias, CustName, Sex, Tel, CustCorp, EMAIL, QQ, "
                         "Address, MyMemo, IsDel) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    book.exec(insert, {QStringLiteral("同事"), QStringLiteral("老王"), QStringLiteral("王强"), QStringLiteral("男"),
                       QStringLiteral("13800001111"), QStringLiteral("星光公司"), QStringLiteral("wq@example.cn"),
                       QStringLiteral("12345"), QStringLiteral("长安街"), QStringLiteral("球友"), 0});
    book.exec(insert, {QStringLiteral("朋友"), QStringLiteral("小李"), QStringLiteral("李四"), QStringLiteral("女"),
                       QStringLiteral("13900002222"), QStringLiteral("月亮厂"), QString(), QString(),
                       QStringLiteral("王府井"), QString(), 1});
    book.exec(insert, {QStringLiteral("家人"), QStringLiteral("妈妈"), QStringLiteral("张兰"), QStringLiteral("女"),
                       QStringLiteral("021-5550"), QString(), QStringLiteral("mum@example.cn"), QStringLiteral("777"),
                       QString(), QStringLiteral("生日 5月"), 0});
}

} // namespace

class TestRecordBooks : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a search item, the text typed for it and the sorted names expected. The rows
    // show three things: searches reach the hidden contact too, the text is matched as typed with
    // its leading blank, and a single quote is matched as plain text, finding nothing rather than
    // failing.
    void contactSearches_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("alias or name") << QStringLiteral("称呼/姓名") << QStringLiteral("王")
                                       << QStringList{QStringLiteral("王强")};
        // The hidden contact is the only one whose address contains the character, so this row
        // proves Query keeps IsDel=1 rows.
        QTest::newRow("corp or address, hidden one too")
            << QStringLiteral("单位/地址") << QStringLiteral("王") << QStringList{QStringLiteral("李四")};
        QTest::newRow("type") << QStringLiteral("分类") << QStringLiteral("朋") << QStringList{QStringLiteral("李四")};
        // Both mobile numbers start with 13, the hidden one among them; the third number does not
        // contain 13 at all.
        QTest::newRow("phone") << QStringLiteral("电话/手机") << QStringLiteral("13")
                               << QStringList{QStringLiteral("李四"), QStringLiteral("王强")};
        QTest::newRow("qq or mail") << QStringLiteral("QQ/邮件") << QStringLiteral("mum")
                                    << QStringList{QStringLiteral("张兰")};
        QTest::newRow("memo") << QStringLiteral("备注") << QStringLiteral("生日")
                              << QStringList{QStringLiteral("张兰")};
        QTest::newRow("text as typed, blank kept")
            << QStringLiteral("备注") << QStringLiteral(" 5月") << QStringList{QStringLiteral("张兰")};
        QTest::newRow("a quote is just text") << QStringLiteral("称呼/姓名") << QStringLiteral("王'") << QStringList{};
        // The hidden-records item is given no text and lists just the IsDel=1 row.
        QTest::newRow("hidden contacts") << QStringLiteral("隐藏记录") << QString()
                                         << QStringList{QStringLiteral("李四")};
    }

    void contactSearches()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        TempBook book;
        addContacts(book);
        CustInfoBook contacts(book.dm());
        contacts.Query(item, text);
        QCOMPARE(column(contacts, QStringLiteral("CustName")), names);
        // ShowAll must bring the list back to the two contacts with IsDel=0, so a search leaves no
        // filter behind.
        contacts.ShowAll();
        QCOMPARE(column(contacts, QStringLiteral("CustName")),
                 (QStringList{QStringLiteral("张兰"), QStringLiteral("王强")}));
    }

    // A change to a row stays in the book until another row is edited or the list is read again.
    // Only then is it written to dCustInfo, with both changed fields of the row together.
    void editsAreWrittenWhenTheRowIsLeft()
    {
        TempBook book;
        addContacts(book);
        CustInfoBook contacts(book.dm());
        contacts.ShowAll();
        const qlonglong first = contacts.id(0);
        QVERIFY(contacts.setValue(0, QStringLiteral("Tel"), QStringLiteral("110")));
        QVERIFY(contacts.setValue(0, QStringLiteral("MyMemo"), QStringLiteral("新备注")));
        // Nothing is stored yet, because row 0 is still the row being edited.
        QVERIFY(book.scalar(QStringLiteral("select Tel from dCustInfo where ID=?"), {first}).toString()
                != QStringLiteral("110"));
        // editing another row leaves the first one
        QVERIFY(contacts.setValue(1, QStringLiteral("Tel"), QStringLiteral("120")));
        QCOMPARE(book.scalar(QStringLiteral("select Tel || MyMemo from dCustInfo where ID=?"), {first}).toString(),
                 QStringLiteral("110新备注"));
        // The edit of row 1 is now the one held back.
        QCOMPARE(contacts.pendingRow(), 1);
        // re-reading the list writes what is pending
        contacts.ShowAll();
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dCustInfo where Tel='120'")).toInt(), 1);
        // An unknown field name is refused with false instead of being stored.
        QVERIFY(!contacts.setValue(0, QStringLiteral("NoSuchField"), 1));
    }

    void bookFollowsTheConnectionOpenedAfterIt()
    {
        TempBook book;
        addContacts(book);
        // The book is built while one connection is open; that connection is then closed and
        // opened again. ShowAll must still read the two shown contacts, so the book cannot keep
        // using the connection it saw when it was made.
        CustInfoBook contacts(book.dm());
        // the program makes its pages before it opens the data file
        book.dm().Close();
        QVERIFY(book.dm().Connect(book.dataFile()));
        contacts.ShowAll();
        QCOMPARE(contacts.rowCount(), 2);
    }

    void removingSeveralRows()
    {
        TempBook book;
        addContacts(book);
        CustInfoBook contacts(book.dm());
        // Every phone number contains a 0, so all three contacts are listed, the hidden one
        // included.
        contacts.Query(QStringLiteral("电话/手机"), QStringLiteral("0"));
        QCOMPARE(contacts.rowCount(), 3);
        // The indices are given out of ascending order. Two distinct rows must go from both the
        // list and the table, and the row left in the list must be the one left in the table.
        contacts.Remove({2, 0});
        QCOMPARE(contacts.rowCount(), 1);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dCustInfo")).toInt(), 1);
        QCOMPARE(book.scalar(QStringLiteral("select ID from dCustInfo")).toLongLong(), contacts.id(0));
    }

    // Each expected end is one month after the begin date, held to the last day of a shorter
    // month, less one day. For 31 January 2026, plus a month gives 28 February, so the end is 27
    // February. In 2024 the month gives 29 February, so the end is 28 February. From 1 February,
    // plus a month gives 1 March, less a day gives 28 February.
    void planEnds_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::newRow("31 January") << QDate(2026, 1, 31) << QDate(2026, 2, 27);
        QTest::newRow("31 January of a leap year") << QDate(2024, 1, 31) << QDate(2024, 2, 28);
        QTest::newRow("mid month") << QDate(2026, 3, 15) << QDate(2026, 4, 14);
        QTest::newRow("across the year") << QDate(2026, 12, 31) << QDate(2027, 1, 30);
        QTest::newRow("first of month") << QDate(2026, 2, 1) << QDate(2026, 2, 28);
    }

    void planEnds()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        TempBook book;
        PlanInfoBook plans(book.dm());
        // The status chosen as the filter is the status the new plan gets, as the Status check
        // below shows.
        plans.ShowStatus(QStringLiteral("进行中"));
        // Add writes the new plan at once, with a default name, and returns the row that shows it.
        const int row = plans.Add(begin);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dPlanInfo")).toInt(), 1);
        QCOMPARE(sql::parseDateTime(plans.value(row, QStringLiteral("EndDate"))).date(), end);
        QCOMPARE(sql::parseDateTime(plans.value(row, QStringLiteral("BeginDate"))).date(), begin);
        QCOMPARE(plans.text(row, QStringLiteral("Status")), QStringLiteral("进行中"));
        QCOMPARE(plans.text(row, QStringLiteral("PlanName")), QStringLiteral("新计划"));
    }

    void planSearchIgnoresTheFilter()
    {
        TempBook book;
        const QString insert = QStringLiteral("insert into dPlanInfo(PlanName, PlanText, Status) values(?, ?, ?)");
        book.exec(insert, {QStringLiteral("Tom's fund"), QStringLiteral("存钱"), QStringLiteral("作废")});
        book.exec(insert, {QStringLiteral("旅行"), QStringLiteral("去看海"), QStringLiteral("进行中")});
        book.exec(insert, {QStringLiteral("装修"), QStringLiteral("存钱装修"), QStringLiteral("已完成")});
        PlanInfoBook plans(book.dm());
        // Only one of the three plans has the filtered status.
        plans.ShowStatus(QStringLiteral("进行中"));
        QCOMPARE(column(plans, QStringLiteral("PlanName")), QStringList{QStringLiteral("旅行")});
        // Query searches every status, not just the filtered one. The apostrophe is matched as
        // text. A word found only in PlanText counts, as the two plans whose text contains 存钱
        // show. An empty query lists all three plans.
        plans.Query(QStringLiteral("'s"));
        QCOMPARE(column(plans, QStringLiteral("PlanName")), QStringList{QStringLiteral("Tom's fund")});
        plans.Query(QStringLiteral("存钱"));
        QCOMPARE(plans.rowCount(), 2);
        plans.Query(QString());
        QCOMPARE(plans.rowCount(), 3);
        plans.ShowStatus(QStringLiteral("显示所有"));
        QCOMPARE(plans.rowCount(), 3);
    }

    void emptyDiaryEntriesAreNeverKept()
    {
        TempBook book;
        LogInfoBook diary(book.dm());
        const QDate day(2026, 12, 13);
        // Counts the entries actually stored, as opposed to the rows the book shows.
        auto stored = [&] { return book.scalar(QStringLiteral("select count(*) from tLogInfo")).toInt(); };

        // opened and left without typing
        diary.OpenEntry(DiaryKind::Day, day);
        // An entry opened on a day with nothing stored still shows as one row. Opening another
        // entry afterwards stores nothing for the one left untyped.
        QCOMPARE(diary.rowCount(), 1);
        diary.OpenEntry(DiaryKind::Week, DiaryPeriod::mondayOfIsoWeek(2026, 1));
        QCOMPARE(stored(), 0);

        // only the lower text typed: kept, as that period's entry
        diary.setValue(0, QStringLiteral("LogText2"), QStringLiteral("跑了五公里"));
        // Opening another entry stores the week entry that was typed into.
        diary.OpenEntry(DiaryKind::Day, day);
        QCOMPARE(stored(), 1);
        // Type 2 and the date 2025-12-29 belong to that week entry. ISO week 1 of 2026 begins on
        // Monday 29 December 2025, because 1 January 2026 is a Thursday.
        QCOMPARE(book.scalar(QStringLiteral("select LogType || ' ' || LogDate from tLogInfo")).toString(),
                 QStringLiteral("2 2025-12-29 00:00:00"));
        // Opening the same week by its Monday finds the stored text.
        diary.OpenEntry(DiaryKind::Week, QDate(2025, 12, 29));
        QCOMPARE(diary.text(0, QStringLiteral("LogText2")), QStringLiteral("跑了五公里"));

        // both texts cleared: gone, and typing again brings it back
        diary.setValue(0, QStringLiteral("LogText2"), QString());
        // Save with both texts empty deletes the stored entry and still returns true.
        QVERIFY(diary.Save());
        QCOMPARE(stored(), 0);
        diary.setValue(0, QStringLiteral("LogText"), QStringLiteral("计划"));
        // Once a text is typed again, Close stores the entry.
        diary.Close();
        QCOMPARE(stored(), 1);
    }

    void diarySearchListsDaysFirst()
    {
        TempBook book;
        const QString insert
            = QStringLiteral("insert into tLogInfo(LogType, LogDate, LogText, LogText2) values(?, ?, ?, ?)");
        book.exec(insert, {4, QStringLiteral("2026-01-01 00:00:00"), QString(), QStringLiteral("年度游泳")});
        book.exec(insert, {1, QStringLiteral("2026-05-02 00:00:00"), QStringLiteral("游泳"), QString()});
        book.exec(insert, {1, QStringLiteral("2026-03-02 00:00:00"), QString(), QStringLiteral("游泳课")});
        book.exec(insert, {2, QStringLiteral("2026-03-02 00:00:00"), QStringLiteral("读书"), QString()});
        LogInfoBook diary(book.dm());
        // The outer blanks of the search text are dropped, since no stored text contains it with
        // them. A match in either LogText or LogText2 counts, and the entry holding only 读书 is
        // left out.
        diary.Search(QStringLiteral(" 游泳 "));
        QStringList titles;
        for (int r = 0; r < diary.rowCount(); ++r)
            titles.append(diary.title(r));
        // Day entries (type 1) come first, in date order, then the year entry (type 4). A day
        // title is its kind word plus the ISO date; a year title is the kind word plus the year
        // with 年.
        QCOMPARE(titles, (QStringList{QStringLiteral("日记 2026-03-02"), QStringLiteral("日记 2026-05-02"),
                                      QStringLiteral("年记 2026年")}));
    }

    // Each row gives the typed text, the URL expected when it is accepted, and the scheme reported
    // when it is refused.
    void siteAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("refused");
        QTest::newRow("http") << QStringLiteral("http://example.test/a?b=1")
                              << QStringLiteral("http://example.test/a?b=1") << QString();
        QTest::newRow("https in capitals")
            << QStringLiteral("HTTPS://Example.test") << QStringLiteral("https://example.test") << QString();
        QTest::newRow("no scheme") << QStringLiteral(" www.example.test ") << QStringLiteral("http://www.example.test")
                                   << QString();
        // A host followed by a port is read as host and port, not as a scheme.
        QTest::newRow("host and port") << QStringLiteral("localhost:8080/x")
                                       << QStringLiteral("http://localhost:8080/x") << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QString() << QStringLiteral("file");
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString() << QStringLiteral("javascript");
        QTest::newRow("mail") << QStringLiteral("mailto:me@example.test") << QString() << QStringLiteral("mailto");
        QTest::newRow("a program's own scheme")
            << QStringLiteral("ms-settings:privacy") << QString() << QStringLiteral("ms-settings");
        // A URL with no host is refused, and the scheme reported is empty.
        QTest::newRow("no host") << QStringLiteral("http://") << QString() << QString();
    }

    void siteAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        QFETCH(QString, refused);
        // Starting from a non-empty value shows that a refusal writes the out parameter, even when
        // it writes an empty scheme.
        QString scheme = QStringLiteral("unset");
        const std::optional<QUrl> url = WebInfoBook::SiteUrl(typed, &scheme);
        // An accepted URL comes back with its scheme and host in lower case; a refused one gives
        // no URL.
        QCOMPARE(url ? url->toString() : QString(), opened);
        if (!url)
            QCOMPARE(scheme, refused);
    }

    // An address is kept on one line, however it was typed or pasted.
    void addressesAreStoredOnOneLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Enter after it") << QStringLiteral("https://bank.test/\n")
                                        << QStringLiteral("https://bank.test/");
        QTest::newRow("pasted with breaks")
            << QStringLiteral(" https://bank.test/\r\nlogin \n") << QStringLiteral("https://bank.test/login");
        QTest::newRow("plain") << QStringLiteral("www.bank.test") << QStringLiteral("www.bank.test");
    }
    void addressesAreStoredOnOneLine()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TempBook book;
        WebInfoBook web(book.dm());
        // ShowType is given every type, so the new row is not filtered out of the book.
        web.ShowType(WebInfoBook::allTypes());
        const int row = web.Add(-1);
        // Line breaks are removed from WebUrl, joining the parts, and outer blanks are trimmed.
        // The pasted example becomes one address, with login right after the slash.
        QVERIFY(web.setValue(row, QStringLiteral("WebUrl"), typed));
        QVERIFY(web.setValue(row, QStringLiteral("MyMemo"), QStringLiteral("第一行\n第二行")));
        // Save writes the row so that the scalar queries below can read it.
        web.Save();
        QCOMPARE(book.scalar(QStringLiteral("select WebUrl from dWebInfo")).toString(), stored);
        // Memos keep their lines.
        QCOMPARE(book.scalar(QStringLiteral("select MyMemo from dWebInfo")).toString(),
                 QStringLiteral("第一行\n第二行"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRecordBooks)
#include "tst_recordbooks.moc"
