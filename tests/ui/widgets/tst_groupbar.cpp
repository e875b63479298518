#include "ui/widgets/GroupBar.h"
#include "ui/widgets/GroupBarLink.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace lumeno::ui;

class TestGroupBar : public QObject
{
    Q_OBJECT
private slots:
    // An item bound to an action shows the action's caption (unless overridden), the given
    // hint as tool tip and status tip, and follows the action's enabled state.
    void actionItems_data()
    {
        QTest::addColumn<QString>("actionText");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("action caption") << "收入" << "" << "收入";
        QTest::newRow("mnemonic dropped") << "增加(&I)" << "" << "增加(I)";
        QTest::newRow("caption overridden") << "负债" << "债务" << "债务";
    }
    void actionItems()
    {
        QFETCH(QString, actionText);
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QAction action(actionText);
        action.setObjectName(QStringLiteral("SomeAction"));
        QSignalSpy triggered(&action, &QAction::triggered);
        GroupBar bar;
        const int group = bar.addGroup(QStringLiteral("现金"));
        GroupBarLink *link = bar.addItem(group, &action, QStringLiteral("现金收入"), caption);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));

        QCOMPARE(bar.findChild<GroupBarLink *>(QStringLiteral("SomeAction")), link);
        QCOMPARE(link->text(), shown);
        QCOMPARE(link->toolTip(), QStringLiteral("现金收入"));
        QCOMPARE(link->statusTip(), QStringLiteral("现金收入"));
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);

        action.setEnabled(false);
        QVERIFY(!link->isEnabled());
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
        action.setEnabled(true);
        QVERIFY(link->isEnabled());

        action.setText(QStringLiteral("新的"));
        QCOMPARE(link->text(), caption.isEmpty() ? QStringLiteral("新的") : caption);
    }

    void itemWithoutHintHasNoTip()
    {
        QAction action(QStringLiteral("借出归还"));
        GroupBar bar;
        GroupBarLink *link = bar.addItem(bar.addGroup(QStringLiteral("债务")), &action);
        QVERIFY(link->toolTip().isEmpty());
        QVERIFY(link->statusTip().isEmpty());
    }

    // A click selects the item before its action runs (so the action may select another),
    // one item at a time over all groups.
    void clickingSelectsAndRuns()
    {
        GroupBar bar;
        const int cash = bar.addGroup(QStringLiteral("现金"));
        const int list = bar.addGroup(QStringLiteral("账目一览"));
        QStringList ran;
        GroupBarLink *selectedWhenRun = nullptr;
        GroupBarLink *today = bar.addItem(list, QStringLiteral("今天记录"), QString(), [&] {
            ran << QStringLiteral("今天记录");
            selectedWhenRun = bar.selectedItem();
        });
        GroupBarLink *month = bar.addItem(list, QStringLiteral("本月账目"), QString(), [&] {
            ran << QStringLiteral("本月账目");
        });
        QAction pay(QStringLiteral("支出"));
        connect(&pay, &QAction::triggered, &bar, [&] { bar.setSelectedItem(month); });
        GroupBarLink *payLink = bar.addItem(cash, &pay, QStringLiteral("现金支出"));
        QSignalSpy clicked(&bar, &GroupBar::itemClicked);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));

        QCOMPARE(bar.groupCount(), 2);
        QCOMPARE(bar.groupCaption(list), QStringLiteral("账目一览"));
        QCOMPARE(bar.items(list), QList<GroupBarLink *>({today, month}));
        QCOMPARE(bar.item(QStringLiteral("本月账目")), month);
        QCOMPARE(bar.findChild<GroupBarLink *>(QStringLiteral("今天记录")), today);

        QTest::mouseClick(today, Qt::LeftButton);
        QCOMPARE(ran, QStringList{QStringLiteral("今天记录")});
        QCOMPARE(selectedWhenRun, today);
        QVERIFY(today->isSelected());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<GroupBarLink *>(), today);

        QTest::mouseClick(payLink, Qt::LeftButton);
        QCOMPARE(bar.selectedItem(), month);
        QVERIFY(!today->isSelected());
        QVERIFY(!payLink->isSelected());

        bar.setSelectedItem(nullptr);
        QVERIFY(!month->isSelected());
        QCOMPARE(bar.selectedItem(), nullptr);
    }

    void groupsStackInOrder()
    {
        GroupBar bar;
        bar.addGroup(QStringLiteral("账户查询"));
        bar.addGroup(QStringLiteral("统计分析"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QList<QLabel *> captions = bar.findChildren<QLabel *>(QStringLiteral("groupCaption"));
        QCOMPARE(captions.size(), 2);
        QCOMPARE(captions[0]->text(), QStringLiteral("账户查询"));
        QVERIFY(captions[0]->mapTo(&bar, QPoint()).y() < captions[1]->mapTo(&bar, QPoint()).y());
    }
};

QTEST_MAIN(TestGroupBar)
#include "tst_groupbar.moc"
