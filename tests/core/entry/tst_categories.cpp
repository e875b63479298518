/*
 * Tests the Categories functions on a TempBook whose seed data includes 餐饮 with 午餐 below it. It
 * covers adding and saving at the top and sub levels, the group list offered as parents, soft
 * deletion and restore through the recycle view, the type filters and ordering of category pages,
 * and the geometry that places the picker beside its editor within the work area.
 */
#include "TestSupport.h"

#include "core/data/Sql.h"
#include "core/entry/Categories.h"

#include <QTest>

using namespace lumeno;
using lumeno::test::TempBook;

class TestCategories : public QObject
{
    Q_OBJECT
private slots:
    void addOnEmptyAndOnASubCategory()
    {
        TempBook book;
        // All rows but 999999 are deleted, so Add runs on a table with no ordinary categories.
        book.exec(QStringLiteral("delete from dFinaItemInfo where FinaItemID<>999999"));
        const Category first = Categories::Add(book.dm(), nullptr);
        QCOMPARE(first.name, QStringLiteral("新科目"));
        QCOMPARE(first.type, 1);
        QCOMPARE(first.level, 1);
        // A top-level category stores its own id as recNo; a sub-category stores its parent's id,
        // as the checks below confirm.
        QCOMPARE(first.recNo, first.id);

        Category parent = first;
        parent.name = QStringLiteral("  餐饮  ");
        parent.type = 2;
        // Save trims the name and returns the row with its level and recNo worked out from the
        // group.
        parent = Categories::Save(book.dm(), parent);
        QCOMPARE(Categories::Load(book.db(), parent.id).name, QStringLiteral("餐饮"));
        Category child = Categories::Add(book.dm(), &parent);
        child.group = parent.id;
        child.name = QStringLiteral("午餐");
        child = Categories::Save(book.dm(), child);
        QCOMPARE(child.level, 2);
        QCOMPARE(child.recNo, parent.id);
        QCOMPARE(Categories::displayName(child), QStringLiteral("    午餐"));

        // Adding on a sub-category places the new one beside it under the same parent, with the
        // parent's type 2.
        const Category sibling = Categories::Add(book.dm(), &child);
        QCOMPARE(sibling.group, parent.id);
        QCOMPARE(sibling.level, 2);
        QCOMPARE(sibling.recNo, parent.id);
        QCOMPARE(sibling.type, 2);

        // moving to the top level: the empty first parent stores 0
        child.group = 0;
        child = Categories::Save(book.dm(), child);
        QCOMPARE(child.level, 1);
        QCOMPARE(child.recNo, child.id);
    }

    void groupsLeaveOutNewAndDeleted()
    {
        TempBook book;
        const Category fresh = Categories::Add(book.dm(), nullptr); // still named "新科目"
        const CategoryGroups g = Categories::LoadCategoryGroups(book.db());
        // Keys and names are parallel lists. The first entry, key "0" with an empty name, stands
        // for no parent.
        QCOMPARE(g.keys.first(), QStringLiteral("0"));
        QCOMPARE(g.names.first(), QString());
        QCOMPARE(g.keys.size(), g.names.size());
        // A category still bearing the default name is left out, and so are sub-categories and
        // deleted rows.
        QVERIFY(!g.keys.contains(QString::number(fresh.id)));
        QVERIFY(g.names.contains(QStringLiteral("餐饮")));
        QVERIFY(!g.names.contains(QStringLiteral("午餐"))); // not a top-level category

        const int food
            = book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName='餐饮'")).toInt();
        Categories::SetDeleted(book.dm(), food, true);
        QVERIFY(!Categories::LoadCategoryGroups(book.db()).names.contains(QStringLiteral("餐饮")));
    }

    void deleteAndRestoreThroughTheRecycleView()
    {
        TempBook book;
        const int lunch
            = book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName='午餐'")).toInt();
        const int food
            = book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName='餐饮'")).toInt();
        auto ids = [](const QList<Category> &l) {
            QList<int> r;
            for (const Category &c : l)
                r << c.id;
            return r;
        };
        Categories::SetDeleted(book.dm(), lunch, true);
        // "1,2,3" lists the types to show, while "-1" selects the recycle view, which holds only
        // deleted rows.
        QVERIFY(!ids(Categories::LoadCategoryPage(book.db(), QStringLiteral("1,2,3"))).contains(lunch));
        QVERIFY(!ids(Categories::PickerChildren(book.db(), food)).contains(lunch));
        // The data manager's cached lists change only after RefreshCategoryLists.
        book.dm().RefreshCategoryLists();
        for (const CategoryRow &c : book.dm().ExpenseCategories())
            QVERIFY(c.id != lunch);
        QCOMPARE(ids(Categories::LoadCategoryPage(book.db(), QStringLiteral("-1"))), QList<int>{lunch});

        Categories::SetDeleted(book.dm(), lunch, false);
        QVERIFY(ids(Categories::LoadCategoryPage(book.db(), QStringLiteral("2"))).contains(lunch));
        QVERIFY(Categories::LoadCategoryPage(book.db(), QStringLiteral("-1")).isEmpty());
    }

    void typeFilterAndOrder()
    {
        TempBook book;
        const QList<Category> income = Categories::LoadCategoryPage(book.db(), QStringLiteral("1"));
        for (const Category &c : income)
            QCOMPARE(c.type, 1); // type 3 is not in the income-only view
        // a top-level row comes before its sub-categories on the page
        const QList<Category> all = Categories::LoadCategoryPage(book.db(), QStringLiteral("1,2,3"));
        QCOMPARE(all.first().level, 1);
        QCOMPARE(all.at(1).group, all.first().id);
        // the picker's parents: the kind's own and the shared ones, top level only
        for (const Category &c : Categories::PickerParents(book.db(), 2)) {
            QVERIFY(c.type == 2 || c.type == 3);
            QCOMPARE(c.level, 1);
        }
    }

    void pickerPlacement_data()
    {
        QTest::addColumn<QRect>("editor");
        QTest::addColumn<QSize>("picker");
        QTest::addColumn<QRect>("work");
        QTest::addColumn<QRect>("placed");
        // The picker goes one pixel below the editor, at 100+20+1 = 121, and is shifted left to
        // stay inside the work area (1280-300 = 980) or narrowed to its width (250 at x 0).
        const QRect work(0, 0, 1280, 800);
        QTest::newRow("under the editor")
            << QRect(100, 100, 120, 20) << QSize(300, 200) << work << QRect(100, 121, 300, 200);
        QTest::newRow("narrower work area")
            << QRect(10, 100, 120, 20) << QSize(300, 200) << QRect(0, 0, 250, 800) << QRect(0, 121, 250, 200);
        QTest::newRow("past the right edge")
            << QRect(1200, 100, 60, 20) << QSize(300, 200) << work << QRect(980, 121, 300, 200);
        // It flips above when there is more room there. At 700 there are 79 pixels below and 700
        // above, so it sits at 500. When neither side fits, the larger side wins and the height is
        // cut to it: 150 above, 229 below, or 600 above.
        QTest::newRow("flips above when more room there")
            << QRect(100, 700, 120, 20) << QSize(300, 200) << work << QRect(100, 500, 300, 200);
        QTest::newRow("above, shrunk at the top")
            << QRect(100, 150, 120, 20) << QSize(300, 700) << QRect(0, 0, 1280, 300) << QRect(100, 0, 300, 150);
        QTest::newRow("below, cut at the bottom")
            << QRect(100, 50, 120, 20) << QSize(300, 700) << QRect(0, 0, 1280, 300) << QRect(100, 71, 300, 229);
        QTest::newRow("flipped and cut at the top")
            << QRect(100, 600, 120, 20) << QSize(300, 700) << work << QRect(100, 0, 300, 600);
    }
    void pickerPlacement()
    {
        QFETCH(QRect, editor);
        QFETCH(QSize, picker);
        QFETCH(QRect, work);
        QFETCH(QRect, placed);
        QCOMPARE(Categories::PlacePicker(editor, picker, work), placed);
    }
};

QTEST_GUILESS_MAIN(TestCategories)
#include "tst_categories.moc"
