/*
 * Checks GroupBar, a widget of captioned groups whose link items run either a QAction or a
 * callback. Links are found by object name: the action's object name, or the caption for callback
 * items. The tests cover captions and tips taken from the action, links following the action's
 * enabled state, and a click that selects its item before running it, with one item selected
 * across all groups. They also cover arrow keys that walk across groups, a compact layout when the
 * bar is too short, and groups stacked in the order they were added.
 */
#include "ui/widgets/GroupBar.h"
#include "ui/widgets/GroupBarLink.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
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
        // Each row gives the action text, an optional caption override (empty means none) and the
        // text the link must show.
        QTest::newRow("action caption") << "收入"
                                        << ""
                                        << "收入";
        // The & mnemonic marker is removed and the rest of the text is kept as it is.
        QTest::newRow("mnemonic dropped") << "增加(&I)"
                                          << ""
                                          << "增加(I)";
        QTest::newRow("caption overridden") << "负债"
                                            << "债务"
                                            << "债务";
    }
    void actionItems()
    {
        QFETCH(QString, actionText);
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        // Declared before the bar, so the bar is destroyed first and never holds a dead action.
        QAction action(actionText);
        action.setObjectName(QStringLiteral("SomeAction"));
        // Counts triggers, to show that clicks reach the action only while it is enabled.
        QSignalSpy triggered(&action, &QAction::triggered);
        GroupBar bar;
        const int group = bar.addGroup(QStringLiteral("现金"));
        // The third argument is the hint used as both tool tip and status tip; the fourth
        // overrides the caption.
        GroupBarLink *link = bar.addItem(group, &action, QStringLiteral("现金收入"), caption);
        bar.show();
        // Waits until the bar is exposed, so the mouse clicks land on a shown widget.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));

        QCOMPARE(bar.findChild<GroupBarLink *>(QStringLiteral("SomeAction")), link);
        QCOMPARE(link->text(), shown);
        QCOMPARE(link->toolTip(), QStringLiteral("现金收入"));
        QCOMPARE(link->statusTip(), QStringLiteral("现金收入"));
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);

        // Disabling the action disables the link, and a click on the disabled link triggers
        // nothing.
        action.setEnabled(false);
        QVERIFY(!link->isEnabled());
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
        action.setEnabled(true);
        QVERIFY(link->isEnabled());

        action.setText(QStringLiteral("新的"));
        // An overriding caption stays when the action's text changes; without one, the link
        // follows the new text.
        QCOMPARE(link->text(), caption.isEmpty() ? QStringLiteral("新的") : caption);
    }

    void itemWithoutHintHasNoTip()
    {
        QAction action(QStringLiteral("借出归还"));
        GroupBar bar;
        // No hint is given, so both tips stay empty.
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
        // The callback records which item was selected while it ran, which shows the selection is
        // made first.
        GroupBarLink *today = bar.addItem(list, QStringLiteral("今天记录"), QString(), [&] {
            ran << QStringLiteral("今天记录");
            selectedWhenRun = bar.selectedItem();
        });
        GroupBarLink *month
            = bar.addItem(list, QStringLiteral("本月账目"), QString(), [&] { ran << QStringLiteral("本月账目"); });
        QAction pay(QStringLiteral("支出"));
        // Paying selects another item from inside its own action; since the click's own selection
        // came first, this later one wins.
        connect(&pay, &QAction::triggered, &bar, [&] { bar.setSelectedItem(month); });
        GroupBarLink *payLink = bar.addItem(cash, &pay, QStringLiteral("现金支出"));
        QSignalSpy clicked(&bar, &GroupBar::itemClicked);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));

        QCOMPARE(bar.groupCount(), 2);
        QCOMPARE(bar.groupCaption(list), QStringLiteral("账目一览"));
        // A group lists its items in the order they were added.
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
        // Month ends up selected, so payLink lost the selection its click gave it: only one item
        // in the whole bar is selected at a time.
        QCOMPARE(bar.selectedItem(), month);
        QVERIFY(!today->isSelected());
        QVERIFY(!payLink->isSelected());

        // Passing null clears the selection.
        bar.setSelectedItem(nullptr);
        QVERIFY(!month->isSelected());
        QCOMPARE(bar.selectedItem(), nullptr);
    }

    // Items are followed from the keyboard: Up and Down walk the items that can be followed
    // across groups without leaving the bar, Enter and Space run the one with the focus.
    void keyboard_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("ran");
        // Each row gives the keys pressed starting from 收入, the caption of the item focused
        // afterwards, and the callbacks that ran.
        QTest::newRow("enter") << QList<int>{Qt::Key_Return} << "收入" << QStringList{QStringLiteral("收入")};
        QTest::newRow("keypad enter") << QList<int>{Qt::Key_Enter} << "收入" << QStringList{QStringLiteral("收入")};
        QTest::newRow("space") << QList<int>{Qt::Key_Space} << "收入" << QStringList{QStringLiteral("收入")};
        // From 收入, Down reaches 支出; the next Down skips the disabled 不可用 and crosses into the
        // second group at 今天记录.
        QTest::newRow("down into the next group, past a disabled item")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "今天记录"
            << QStringList{QStringLiteral("今天记录")};
        // Four Downs go to 支出, 今天记录 and 本月账目, then stay on the last item; arrow keys alone run
        // nothing.
        QTest::newRow("down stops at the last item")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << "本月账目" << QStringList{};
        QTest::newRow("up stops at the first item") << QList<int>{Qt::Key_Up} << "收入" << QStringList{};
    }
    void keyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, focus);
        QFETCH(QStringList, ran);
        GroupBar bar;
        const int cash = bar.addGroup(QStringLiteral("现金"));
        const int list = bar.addGroup(QStringLiteral("账目一览"));
        QStringList done;
        auto item = [&](int group, const QString &caption) {
            // Each callback records its caption, which is captured by value because the callback
            // outlives this lambda call.
            return bar.addItem(group, caption, QString(), [&done, caption] { done << caption; });
        };
        GroupBarLink *income = item(cash, QStringLiteral("收入"));
        item(cash, QStringLiteral("支出"));
        item(cash, QStringLiteral("不可用"))->setEnabled(false);
        item(list, QStringLiteral("今天记录"));
        item(list, QStringLiteral("本月账目"));
        bar.show();
        // Needs an active window, not just an exposed one, so keyboard focus and key events work.
        QVERIFY(QTest::qWaitForWindowActive(&bar));
        income->setFocus(Qt::TabFocusReason);
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // The focused link is identified by its object name, which is its caption.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(done, ran);
    }

    // A bar too short for its items draws them closer together instead of scrolling, and
    // goes back to the full spacing when there is room again.
    void shortBarFitsItsItems()
    {
        GroupBar bar;
        // Three groups of four items, tall enough that shrinking the bar matters.
        for (const QString &caption : {QStringLiteral("现金"), QStringLiteral("银行"), QStringLiteral("债务")}) {
            const int group = bar.addGroup(caption);
            for (int i = 0; i < 4; ++i)
                bar.addItem(group, caption + QString::number(i), QString(), [] {});
        }
        // The height at full spacing, taken before showing, is the reference for both sizes below.
        const int full = bar.sizeHint().height();
        bar.resize(176, full + 20);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QVERIFY(!bar.isCompact());

        // Five sixths of the full height (600 would become 500) is too short for full spacing, so
        // the bar must switch to compact.
        bar.resize(176, full * 5 / 6);
        // Lets the resize be handled so the bar can change its layout.
        QCoreApplication::processEvents();
        QVERIFY(bar.isCompact());
        QCoreApplication::processEvents(); // the content's new layout reaches the scroll bar
        QVERIFY(bar.widget()->sizeHint().height() <= bar.viewport()->height());
        // A scroll range of 0 means the compacted content fits without scrolling.
        QCOMPARE(bar.verticalScrollBar()->maximum(), 0);

        // More room than the full spacing needs, so the bar must leave compact again.
        bar.resize(176, full + 20);
        QCoreApplication::processEvents();
        QVERIFY(!bar.isCompact());
    }

    void groupsStackInOrder()
    {
        GroupBar bar;
        bar.addGroup(QStringLiteral("账户查询"));
        bar.addGroup(QStringLiteral("统计分析"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Each group caption is a QLabel named "groupCaption"; the first one found is expected to
        // be the first group.
        const QList<QLabel *> captions = bar.findChildren<QLabel *>(QStringLiteral("groupCaption"));
        QCOMPARE(captions.size(), 2);
        QCOMPARE(captions[0]->text(), QStringLiteral("账户查询"));
        // Positions are compared in bar coordinates: the first group's caption sits above the
        // second's.
        QVERIFY(captions[0]->mapTo(&bar, QPoint()).y() < captions[1]->mapTo(&bar, QPoint()).y());
    }
};

QTEST_MAIN(TestGroupBar)
#include "tst_groupbar.moc"
