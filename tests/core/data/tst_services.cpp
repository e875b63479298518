/*
 * Exercises the book's data services through a fresh TempBook per test: id counters, SQL execution
 * and its errors, and the guarded runner that shows a failed user operation. It also covers the
 * preset lists of remembered texts, their save and load through the book, and the captions of
 * business kinds. The last slots load the customer-type and dictionary lists, including the notice
 * posted by the shared Notifier singleton.
 */
#include "TestSupport.h"

#include "core/data/DbError.h"
#include "core/data/Notifier.h"
#include "core/data/Sql.h"

#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

using namespace lumeno;
using lumeno::test::TempBook;

class TestServices : public QObject
{
    Q_OBJECT
private slots:
    // NewId keeps one counter per id type. BatchNo goes 1, 2 while SpeciID starts again at 1, and
    // the dIDInfo row holds the last value issued, 2.
    void newIdCountsFromOne()
    {
        TempBook book;
        QCOMPARE(book.dm().NewId(QStringLiteral("BatchNo")), 1);
        QCOMPARE(book.dm().NewId(QStringLiteral("BatchNo")), 2);
        QCOMPARE(book.dm().NewId(QStringLiteral("SpeciID")), 1);
        QCOMPARE(book.scalar(QStringLiteral("select IDValue from dIDInfo where IDType='BatchNo'")).toInt(), 2);
    }

    void execSqlRaisesTheEngineMessage()
    {
        TempBook book;
        try {
            // The table does not exist, so the engine refuses the statement and the DbError
            // carries the engine's own text, which names the table.
            book.dm().ExecSql(QStringLiteral("update noSuchTable set x=1"));
            QFAIL("no error raised");
        } catch (const DbError &e) {
            QVERIFY(e.message().contains(QStringLiteral("noSuchTable")));
        }
        // a quote in a value is only data
        QVERIFY(
            book.dm().ExecSql(QStringLiteral("update dSysCfg set SoftTitle=?"), {QStringLiteral("O'Brien's book")}));
        // Reading the title back through ReadSysCfg shows the apostrophes reached the row
        // unchanged as a bound value.
        QCOMPARE(book.dm().ReadSysCfg().softTitle, QStringLiteral("O'Brien's book"));
    }

    // A user operation that fails, whatever it throws, is shown and the caller goes on.
    void runGuardedReportsEveryFailure_data()
    {
        // 0 nothing, 1 a refused statement, 2 out of memory, 3 anything else, 4 a standard error
        QTest::addColumn<int>("thrown");
        // The shown column is matched as a substring of the prompter's last text. The empty value
        // for the finishing row is never checked, because nothing is shown then.
        QTest::addColumn<QString>("shown");
        QTest::newRow("finishes") << 0 << "";
        QTest::newRow("refused statement") << 1 << "no such table: noSuchTable";
        QTest::newRow("out of memory") << 2 << "内存不足";
        QTest::newRow("anything else") << 3 << "操作未能完成。";
        QTest::newRow("standard error") << 4 << "操作未能完成：boom";
    }
    void runGuardedReportsEveryFailure()
    {
        QFETCH(int, thrown);
        QFETCH(QString, shown);
        TempBook book;
        test::RecordingPrompter prompter;
        // RunGuarded returns true only when the lambda runs to its end. The prompter created just
        // before records each message shown during the call, with its icon.
        const bool finished = RunGuarded([&] {
            if (thrown == 1)
                book.exec(QStringLiteral("update noSuchTable set x=1"));
            else if (thrown == 2)
                throw std::bad_alloc();
            else if (thrown == 3)
                throw 42;
            else if (thrown == 4)
                throw std::runtime_error("boom");
        });
        // A success shows nothing. Each failure shows exactly one critical message, and case 1
        // goes through book.exec so the engine's own refusal text surfaces.
        QCOMPARE(finished, thrown == 0);
        QCOMPARE(prompter.shown.size(), thrown == 0 ? 0 : 1);
        if (thrown != 0) {
            QCOMPARE(prompter.shown.first().icon, Prompter::Icon::Critical);
            QVERIFY2(prompter.lastText().contains(shown), qPrintable(prompter.lastText()));
        }
    }

    void rememberText()
    {
        PresetLists p;
        p.setList(QStringLiteral("FinaGet"), {QStringLiteral("Salary")});
        // Blank text is dropped and SALARY matches Salary regardless of case, so the list keeps
        // its single entry. A new text goes to the front with its surrounding spaces kept.
        p.RememberText(QStringLiteral("FinaGet"), QStringLiteral("  "));
        p.RememberText(QStringLiteral("FinaGet"), QStringLiteral("SALARY"));
        QCOMPARE(p.list(QStringLiteral("FinaGet")), QStringList{QStringLiteral("Salary")});
        p.RememberText(QStringLiteral("FinaGet"), QStringLiteral(" 奖金 "));
        QCOMPARE(p.list(QStringLiteral("FinaGet")), (QStringList{QStringLiteral(" 奖金 "), QStringLiteral("Salary")}));
    }

    void presetsSaveAndLoad()
    {
        TempBook book;
        PresetLists &p = book.dm().presets();
        p.LoadPresets(book.db());
        // On a fresh book FinaInfo loads as fourteen "0" entries, while a list with no rows loads
        // empty.
        QCOMPARE(p.list(QStringLiteral("FinaInfo")), QStringList(14, QStringLiteral("0"))); // missing list
        QCOMPARE(p.list(QStringLiteral("FinaGet")), QStringList());
        // Twenty texts go to each list. After the round trip FinaGet keeps only the newest twelve,
        // note 20 down to note 9, while BatchNameGet keeps all twenty, so the cap differs per
        // list.
        for (int i = 1; i <= 20; ++i) {
            p.RememberText(QStringLiteral("FinaGet"), QStringLiteral("note %1").arg(i));
            p.RememberText(QStringLiteral("BatchNameGet"), QStringLiteral("name %1").arg(i));
        }
        p.setAccountSlot(1, 7);
        p.SavePresets(book.db());
        // clear() empties the in-memory lists, so whatever the checks below see can only come from
        // what SavePresets wrote.
        p.clear();
        p.LoadPresets(book.db());
        const QStringList notes = p.list(QStringLiteral("FinaGet"));
        QCOMPARE(notes.size(), 12);
        QCOMPARE(notes.first(), QStringLiteral("note 20"));
        QCOMPARE(notes.last(), QStringLiteral("note 9"));
        QCOMPARE(p.list(QStringLiteral("BatchNameGet")).size(), 20);
        QCOMPARE(p.accountSlot(1), 7);
        // Slot 0 was never set and reads 0.
        QCOMPARE(p.accountSlot(0), 0);
    }

    void finaInfoWithGaps()
    {
        TempBook book;
        // RecNo 2 has no row. Loading puts each value at RecNo-1 and fills the gap and the tail
        // with "0", giving 5, 0, 9 and eleven zeros, fourteen entries in all.
        book.exec(QStringLiteral(
            "insert into dDefInfo(DefType, DefText, RecNo) values('FinaInfo', '5', 1), ('FinaInfo', '9', 3)"));
        PresetLists p;
        p.LoadPresets(book.db());
        QStringList expected = {QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("9")};
        expected << QStringList(11, QStringLiteral("0"));
        QCOMPARE(p.list(QStringLiteral("FinaInfo")), expected);
    }

    void businessKindText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // Several stored kinds share a caption (3 and 9 with 1, 10 with 2), and values outside the
        // known set, such as 11 or -1, give an empty caption.
        QTest::newRow("system") << 0 << "系统";
        QTest::newRow("income") << 1 << "收入";
        QTest::newRow("expense") << 2 << "支出";
        QTest::newRow("deposit") << 3 << "收入";
        QTest::newRow("buy") << 10 << "支出";
        QTest::newRow("sell") << 9 << "收入";
        QTest::newRow("eleven") << 11 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void businessKindText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QCOMPARE(TDM::BusinessKindText(businessKindFromStored(kind)), text);
    }

    void groupListsPostTheirNotice()
    {
        TempBook book;
        // Two of the three rows share a type, so LoadCustTypes yields two distinct types.
        book.exec(QStringLiteral(
            "insert into dCustInfo(CustType, CustName) values('同学', 'a'), ('同事', 'b'), ('同学', 'c')"));
        QSignalSpy spy(&Notifier::instance(), &Notifier::delivered);
        book.dm().LoadCustTypes();
        QCOMPARE(book.dm().CustTypes().size(), 2);
        QCOMPARE(spy.count(), 0); // posted, not sent
        // The notice is queued, so QTRY_COMPARE spins the event loop until delivery; its first
        // argument must be CustTypesLoaded.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<Notice>(), Notice::CustTypesLoaded);
    }

    void dictionariesLoadAndSave()
    {
        TempBook book;
        const int cash = book.addAccount(1, QStringLiteral("钱包"));
        book.addAccount(4, QStringLiteral("股票户"));
        book.dm().LoadDictionaries();
        // Only the type-1 account appears in Accounts(); the type-4 one is left out.
        QCOMPARE(book.dm().Accounts().size(), 1);
        QCOMPARE(book.dm().Accounts().first().finaId, cash);
        // sub-categories come before their parent
        const QList<CategoryRow> income = book.dm().IncomeCategories();
        QVERIFY(!income.isEmpty());
        QCOMPARE(income.first().level, 2);
        for (const CategoryRow &c : book.dm().ExpenseCategories())
            QVERIFY(c.type == 2 || c.type == 3);
        // Text remembered through the data manager reaches dDefInfo only when CloseDictionaries
        // saves it, which the query afterwards confirms.
        book.dm().RememberText(QStringLiteral("FinaPay"), QStringLiteral("午饭"));
        book.dm().CloseDictionaries();
        QCOMPARE(book.scalar(QStringLiteral("select DefText from dDefInfo where DefType='FinaPay'")).toString(),
                 QStringLiteral("午饭"));
    }
};

QTEST_GUILESS_MAIN(TestServices)
#include "tst_services.moc"
