/*
 * Tests the account picker a TFinaDBComboBox opens inside a logged-in main window. Each test
 * builds a fresh FeatureFixture, adds seven accounts of four types through fill(), places a
 * drop-down on the ledger page with dropDown() and opens the picker. It then checks which type
 * items show, which accounts are listed and in what order, and which account the drop-down holds.
 * picker() always returns the one instance, and combo() tells which drop-down it serves, so
 * reopening() can open a second drop-down on it after the first.
 */
#include "../FeatureFixture.h"
#include "../KeyDriver.h"

#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GroupBarLink.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

using namespace lumeno;
using lumeno::test::FeatureFixture;
using lumeno::ui::TFinaDBComboBox;
using lumeno::ui::TFinaInfoSelectForm;
using lumeno::ui::TfrmMain;

namespace {

// Accounts recorded in an order other than their names', so that the lists' order shows.
struct Book {
    // FinaIDs returned by addAccount; the tests compare drop-down ids against them.
    int cashWallet, cashCanteen, bankZhao, bankGong, debtCard, debtLent, stock;
};

Book fill(FeatureFixture &f)
{
    Book b{};
    // Types 1 to 4 match the type items 现金, 银行, 债务 and 股票, as typesPerDropDown's rows pair them.
    // Within a type, adding order differs from listed order: 饭卡 is added before 钱包 yet listed
    // after it.
    b.cashCanteen = f.book.addAccount(1, QStringLiteral("饭卡"));
    b.cashWallet = f.book.addAccount(1, QStringLiteral("钱包"));
    b.bankZhao = f.book.addAccount(2, QStringLiteral("招行"));
    b.bankGong = f.book.addAccount(2, QStringLiteral("工行"));
    b.debtLent = f.book.addAccount(3, QStringLiteral("借给小王"));
    b.debtCard = f.book.addAccount(3, QStringLiteral("信用卡"));
    b.stock = f.book.addAccount(4, QStringLiteral("股票户"));
    return b;
}

// A drop-down on the 记账 page, where the entry dialogs put theirs; `types` as the book
// numbers them.
TFinaDBComboBox *dropDown(FeatureFixture &f, const QList<int> &types)
{
    // Switches to the ledger tab first so the combo's parent is showing; the ledger area owns the
    // combo and deletes it with the window.
    f.clickTab(TfrmMain::LedgerIndex);
    auto *combo = new TFinaDBComboBox(f.window->ledgerArea());
    QList<AccountType> allowed;
    for (int type : types)
        allowed << accountTypeFromStored(type);
    combo->setAllowedTypes(allowed);
    combo->setGeometry(40, 40, 180, 26);
    combo->show();
    return combo;
}

TFinaInfoSelectForm *picker()
{
    return TFinaInfoSelectForm::instance();
}

QStringList listed()
{
    QStringList names;
    for (int r = 0; r < picker()->grid()->rowCount(); ++r)
        names << picker()->grid()->value(r, QStringLiteral("FinaName")).toString();
    return names;
}

QString current()
{
    return picker()->grid()->currentValue(QStringLiteral("FinaName")).toString();
}

void clickType(const QString &caption)
{
    // Clicks each type item, 0 for 所有 through 4, whose text matches; a caption no item has clicks
    // nothing.
    for (int type = 0; type <= 4; ++type)
        if (picker()->typeItem(type)->text() == caption)
            QTest::mouseClick(picker()->typeItem(type), Qt::LeftButton);
}

// A press anywhere else reaches the open picker outside its own rectangle.
void pressElsewhere()
{
    // (-20, -20) lies above and left of the picker, so the press falls outside it and closes it.
    QTest::mouseClick(picker(), Qt::LeftButton, {}, QPoint(-20, -20));
}

QRect rowRect(int row)
{
    QTableView *view = picker()->grid()->view();
    return view->visualRect(view->model()->index(row, 0));
}

} // namespace

class TestAccountPicker : public QObject
{
    Q_OBJECT
private slots:
    // The type items each drop-down offers, and what "所有" lists for it.
    void typesPerDropDown_data()
    {
        QTest::addColumn<QList<int>>("allowed");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("all");
        QTest::newRow("no restriction") << QList<int>()
                                        << QStringList{QStringLiteral("现金"), QStringLiteral("银行"),
                                                       QStringLiteral("债务"), QStringLiteral("股票")}
                                        << QStringList{QStringLiteral("钱包"),   QStringLiteral("饭卡"),
                                                       QStringLiteral("工行"),   QStringLiteral("招行"),
                                                       QStringLiteral("信用卡"), QStringLiteral("借给小王"),
                                                       QStringLiteral("股票户")};
        QTest::newRow("income account") << QList<int>{1, 2, 3}
                                        << QStringList{QStringLiteral("现金"), QStringLiteral("银行"),
                                                       QStringLiteral("债务")}
                                        << QStringList{QStringLiteral("钱包"),   QStringLiteral("饭卡"),
                                                       QStringLiteral("工行"),   QStringLiteral("招行"),
                                                       QStringLiteral("信用卡"), QStringLiteral("借给小王")};
        QTest::newRow("deposit") << QList<int>{1, 2, 4}
                                 << QStringList{QStringLiteral("现金"), QStringLiteral("银行"), QStringLiteral("股票")}
                                 << QStringList{QStringLiteral("钱包"), QStringLiteral("饭卡"), QStringLiteral("工行"),
                                                QStringLiteral("招行"), QStringLiteral("股票户")};
        QTest::newRow("loan counterparty") << QList<int>{3} << QStringList{QStringLiteral("债务")}
                                           << QStringList{QStringLiteral("信用卡"), QStringLiteral("借给小王")};
    }
    void typesPerDropDown()
    {
        QFETCH(QList<int>, allowed);
        QFETCH(QStringList, items);
        QFETCH(QStringList, all);
        FeatureFixture f;
        f.open();
        fill(f);
        TFinaDBComboBox *combo = dropDown(f, allowed);
        combo->showPopup();
        QVERIFY(picker()->isVisible());
        QCOMPARE(picker()->windowTitle(), QStringLiteral("选择账户"));
        // Item 0, 所有, shows for every drop-down; items 1 to 4 show only for allowed types, so
        // `shown` lists them in type order.
        QVERIFY(!picker()->typeItem(0)->isHidden());
        QStringList shown;
        for (int type = 1; type <= 4; ++type)
            if (!picker()->typeItem(type)->isHidden())
                shown << picker()->typeItem(type)->text();
        QCOMPARE(shown, items);
        // An empty drop-down opens on "所有" and takes its first account.
        QCOMPARE(picker()->chosenType(), 0);
        QCOMPARE(listed(), all);
        // The add item stays hidden while 所有 is chosen; typeItems() checks that it appears once a
        // type is picked.
        QVERIFY(picker()->addItem()->isHidden());
        QCOMPARE(combo->text(), all.first());
        QCOMPARE(current(), all.first());
        // It opens just under the drop-down.
        QCOMPARE(picker()->geometry().topLeft(), combo->mapToGlobal(QPoint(0, combo->height() + 1)));
    }

    // A type item lists that type by name and puts its first account into the drop-down at
    // once; the add item then offers an account of that type.
    void typeItems()
    {
        FeatureFixture f;
        f.open();
        const Book b = fill(f);
        TFinaDBComboBox *combo = dropDown(f, {1, 2, 3});
        QSignalSpy changed(combo, &TFinaDBComboBox::finaIdChanged);
        combo->showPopup();

        // Choosing 银行 (type 2) lists 工行 before 招行 and sets 工行 at once, so both finaId() and the
        // last finaIdChanged carry bankGong.
        clickType(QStringLiteral("银行"));
        QCOMPARE(picker()->chosenType(), 2);
        QCOMPARE(listed(), (QStringList{QStringLiteral("工行"), QStringLiteral("招行")}));
        QCOMPARE(combo->finaId(), b.bankGong);
        QCOMPARE(changed.last().at(0).toInt(), b.bankGong);
        QVERIFY(!picker()->addItem()->isHidden());
        QCOMPARE(picker()->addItem()->text(), QStringLiteral("增加银行账户"));

        // Moving to 债务 swaps in 信用卡, the first debt account listed, and relabels the add item.
        clickType(QStringLiteral("债务"));
        QCOMPARE(combo->finaId(), b.debtCard);
        QCOMPARE(picker()->addItem()->text(), QStringLiteral("增加债务账户"));

        // "所有" keeps the account the drop-down has when it is in the list.
        clickType(QStringLiteral("所有"));
        QVERIFY(picker()->addItem()->isHidden());
        // debtCard is listed under 所有, so it stays; reopening() shows an account that is not
        // listed.
        QCOMPARE(combo->finaId(), b.debtCard);
        QCOMPARE(current(), QStringLiteral("信用卡"));
    }

    // The drop-down follows the cursor; a double click takes the row and closes, a press
    // elsewhere closes and keeps the account last set.
    void followsCursor()
    {
        FeatureFixture f;
        f.open();
        const Book b = fill(f);
        TFinaDBComboBox *combo = dropDown(f, {});
        combo->showPopup();
        QVERIFY(QTest::qWaitForWindowExposed(picker()));
        QTableView *view = picker()->grid()->view();

        // The drop-down opened on 钱包, row 0 of the full list, so one Down gives 饭卡 and a second
        // gives 工行.
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(combo->finaId(), b.cashCanteen);
        QCOMPARE(combo->text(), QStringLiteral("饭卡"));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(combo->finaId(), b.bankGong);

        pressElsewhere();
        QVERIFY(!picker()->isVisible());
        QCOMPARE(combo->finaId(), b.bankGong);

        combo->showPopup();
        QVERIFY(QTest::qWaitForWindowExposed(picker()));
        QCOMPARE(current(), QStringLiteral("工行"));
        // Row 6 is the last of the seven listed, 股票户; the click moves the cursor there and the
        // double click takes it and closes.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowRect(6).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowRect(6).center());
        QVERIFY(!picker()->isVisible());
        QCOMPARE(combo->finaId(), b.stock);
    }

    // Opening on an account in the current list keeps the list; otherwise "所有".
    void reopening()
    {
        FeatureFixture f;
        f.open();
        const Book b = fill(f);
        TFinaDBComboBox *combo = dropDown(f, {1, 2, 3});
        combo->showPopup();
        clickType(QStringLiteral("银行"));
        // Row 1 of the bank list is 招行; moving the cursor sets it in the drop-down at once.
        picker()->grid()->setCurrentRow(1);
        QCOMPARE(combo->finaId(), b.bankZhao);
        pressElsewhere();

        combo->showPopup();
        QCOMPARE(picker()->chosenType(), 2);
        QCOMPARE(current(), QStringLiteral("招行"));
        pressElsewhere();

        // 饭卡 is not in the bank list, so the picker falls back to 所有 and keeps 饭卡 rather than
        // taking the first account.
        combo->setFinaId(b.cashCanteen);
        combo->showPopup();
        QCOMPARE(picker()->chosenType(), 0);
        QCOMPARE(current(), QStringLiteral("饭卡"));
        QCOMPARE(combo->finaId(), b.cashCanteen);
        pressElsewhere();

        // A list of a type another drop-down allows is not kept for one that does not.
        combo->showPopup();
        clickType(QStringLiteral("现金"));
        pressElsewhere();
        // The picker last showed 现金, which this drop-down does not allow, so it opens on 所有; 钱包 is
        // not among the debt accounts listed, so the drop-down takes the first, 信用卡.
        TFinaDBComboBox *counterparty = dropDown(f, {3});
        counterparty->setFinaId(b.cashWallet);
        counterparty->showPopup();
        QCOMPARE(picker()->chosenType(), 0);
        QCOMPARE(listed(), (QStringList{QStringLiteral("信用卡"), QStringLiteral("借给小王")}));
        QCOMPARE(counterparty->finaId(), b.debtCard);
    }

    // What opens the picker: the button, Alt+Down, a click on the name; never when disabled.
    void opening_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("button") << QStringLiteral("button") << true;
        QTest::newRow("Alt+Down") << QStringLiteral("Alt+Down") << true;
        QTest::newRow("click on the name") << QStringLiteral("click") << true;
        QTest::newRow("disabled") << QStringLiteral("button") << false;
    }
    void opening()
    {
        QFETCH(QString, how);
        QFETCH(bool, enabled);
        FeatureFixture f;
        f.open();
        fill(f);
        TFinaDBComboBox *combo = dropDown(f, {});
        combo->setEnabled(enabled);
        if (how == QLatin1String("button"))
            QTest::mouseClick(combo->findChild<QToolButton *>(QStringLiteral("dropButton")), Qt::LeftButton);
        else if (how == QLatin1String("Alt+Down"))
            QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        else
            QTest::mouseClick(combo->findChild<QLineEdit *>(QStringLiteral("finaName")), Qt::LeftButton);
        // A disabled drop-down neither opens the picker nor becomes the one it serves.
        QCOMPARE(picker()->isVisible(), enabled);
        QCOMPARE(picker()->combo() == combo, enabled);
    }

    // The picker answers keys as soon as it opens: arrows move (Left and Right through the
    // types the drop-down allows), Enter takes the account and closes, typed characters
    // jump to the first name that starts with them, Esc closes keeping the account last set.
    void keys_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("chosen");
        // Each row starts with the picker just opened on 所有 and 钱包 taken, so one Down and Return
        // take 饭卡.
        QTest::newRow("down, enter") << test::keys("Down Return") << false << 0 << QStringLiteral("饭卡");
        QTest::newRow("keypad enter") << test::keys("Down Down Enter") << false << 0 << QStringLiteral("工行");
        // Committed input-method text jumps to 招行 but leaves the picker open.
        QTest::newRow("input method text") << test::keys("ime:招") << true << 0 << QStringLiteral("招行");
        QTest::newRow("typed text, then enter")
            << test::keys("type:信 Return") << false << 0 << QStringLiteral("信用卡");
        // From 所有 each Right moves one type on, 现金 then 银行, whose first account 工行 is taken.
        QTest::newRow("right to a type") << test::keys("Right Right") << true << 2 << QStringLiteral("工行");
        // Right takes 现金 and 钱包; the first Left returns to 所有, which keeps 钱包, and a second Left
        // there stays on type 0.
        QTest::newRow("left back, past the end")
            << test::keys("Right Left Left") << true << 0 << QStringLiteral("钱包");
        // Three Rights reach 债务 (type 3); the fourth stays there because 股票 is not allowed, and
        // Down moves from 信用卡 to 借给小王.
        QTest::newRow("right skips a type not allowed")
            << test::keys("Right Right Right Right Down Return") << false << 3 << QStringLiteral("借给小王");
        // Esc closes without undoing the Down, so 饭卡 stays.
        QTest::newRow("escape keeps the account") << test::keys("Down Esc") << false << 0 << QStringLiteral("饭卡");
    }
    void keys()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, open);
        QFETCH(int, type);
        QFETCH(QString, chosen);
        FeatureFixture f;
        f.open();
        fill(f);
        TFinaDBComboBox *combo = dropDown(f, {1, 2, 3});
        // The drop-down takes focus so the Alt+Down pressKey sends reaches it; later keys reach
        // the picker through keyTarget().
        combo->setFocus();
        test::pressKey(Qt::Key_Down, Qt::AltModifier);
        QVERIFY(picker()->isVisible());
        test::drive(steps);
        QCOMPARE(picker()->isVisible(), open);
        QCOMPARE(picker()->chosenType(), type);
        QCOMPARE(combo->text(), chosen);
    }

    // The add item opens the account dialog on 记账; the saved account comes back into the
    // drop-down and the picker opens again on it.
    void newAccountComesBack()
    {
        FeatureFixture f;
        TfrmMain &w = f.open();
        fill(f);
        TFinaDBComboBox *combo = dropDown(f, {1, 2, 3});
        combo->showPopup();
        clickType(QStringLiteral("银行"));
        // With 银行 chosen this is 增加银行账户; clicking it closes the picker before the form opens.
        QTest::mouseClick(picker()->addItem(), Qt::LeftButton);
        QVERIFY(!picker()->isVisible());

        ui::TFinaInfoEditForm *form = f.form();
        QVERIFY(form->isVisible());
        QCOMPARE(form->parentWidget(), w.ledgerArea());
        QCOMPARE(form->accountType(), AccountType::Bank);
        form->findChild<QComboBox *>(QStringLiteral("FinaName"))->setEditText(QStringLiteral("建行"));
        form->findChild<QLineEdit *>(QStringLiteral("moneyText"))->setText(QStringLiteral("300"));
        QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("FinaInfoOk")), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        const int added
            = f.book.scalar(QStringLiteral("select FinaID from dFinaInfo where FinaName='建行' and FinaTypeID=2"))
                  .toInt();
        QVERIFY(added > 0);

        // The picker reopens only once posted notices are processed, hence deliver() before the
        // checks.
        f.deliver();
        QVERIFY(picker()->isVisible());
        QCOMPARE(combo->finaId(), added);
        QCOMPARE(combo->text(), QStringLiteral("建行"));
        QCOMPARE(picker()->chosenType(), 2);
        QCOMPARE(current(), QStringLiteral("建行"));
        // CurBal is compared as the raw stored integer: the 300 typed into the form reads back as
        // 3000000.
        QCOMPARE(picker()->grid()->currentValue(QStringLiteral("CurBal")).toLongLong(), 3000000);
    }
};

QTEST_MAIN(TestAccountPicker)
#include "tst_accountpicker.moc"
