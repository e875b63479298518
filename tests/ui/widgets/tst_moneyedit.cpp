/*
 * Checks money input, with amounts held as counts of 1/10000. CalcExpression turns arithmetic text
 * into a Money or refuses it. MoneyEdit takes typed text at its set number of decimals, or marks
 * it with an InputHint and keeps the earlier value. Its calculator popup starts from the current
 * amount and writes the rounded result back, and MoneyDelegate gives table cells the same checks.
 * The helpers build a form with a second field that can take the focus away from the editor, type
 * characters a plain key click cannot give, and press calculator keys by object name.
 */
#include "ui/widgets/CalcExpression.h"
#include "ui/widgets/CalculatorPopup.h"
#include "ui/widgets/InputHint.h"
#include "ui/widgets/MoneyDelegate.h"
#include "ui/widgets/MoneyEdit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using lumeno::Money;
using namespace lumeno::ui;

namespace {

// A form with a money editor and a second field to move the focus to.
struct Form {
    // Parent of the editor and the second field, so both are deleted with it.
    QWidget window;
    MoneyEdit *edit;
    QLineEdit *other;

    // decimals sets how many places the editor shows and accepts.
    explicit Form(int decimals)
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new MoneyEdit(&window);
        edit->setDecimals(decimals);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
    }
};

// Splits a space-separated list of key object names.
QStringList keyNames(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

// Types like a keyboard, also characters a plain key click cannot give (full-width digits).
void type(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // ASCII goes through a normal key click; any other character is sent as a key event
        // carrying that text with an unknown key code.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A key name that is not found fails the test; QVERIFY2 returns only from this helper.
void clickKeys(CalculatorPopup *calc, const QStringList &names)
{
    for (const QString &name : names) {
        auto *key = calc->findChild<QPushButton *>(name);
        QVERIFY2(key, qPrintable(name));
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

} // namespace

class TestMoneyEdit : public QObject
{
    Q_OBJECT
private slots:
    void evaluate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qlonglong>("raw");
        // Expected raw values are in 1/10000: 1+2×3 = 7 gives 70000, with × taken before +.
        QTest::newRow("precedence") << "1+2×3" << true << 70000LL;
        QTest::newRow("brackets") << "(1+2)×3" << true << 90000LL;
        // ASCII / and * work too: 10/4 - 0.5*2 = 2.5 - 1 = 1.5, raw 15000.
        QTest::newRow("ascii operators") << "10 / 4 - 0.5 * 2" << true << 15000LL;
        // The minus sign U+2212 is used as binary minus and ASCII - as unary minus: −3 + 5×(−2) =
        // −13.
        QTest::newRow("minus sign and unary") << "−3+5×-2" << true << -130000LL;
        // 2÷3 = 0.66666… rounds up at the fourth place to 0.6667, raw 6667.
        QTest::newRow("thirds round to four places") << "2÷3" << true << 6667LL;
        // −0.00005 is half a unit; rounding away from zero gives −0.0001, raw −1.
        QTest::newRow("half a unit rounds away from zero") << "-0.0001×0.5" << true << -1LL;
        // Comma grouping is read: 1000.5 + 1 = 1001.5.
        QTest::newRow("grouped number") << "1,000.5+1" << true << 10015000LL;
        // Operators of the same level group left to right: (8÷4)÷2 = 1, where right to left would
        // give 4.
        QTest::newRow("left to right") << "8÷4÷2" << true << 10000LL;
        QTest::newRow("division by zero") << "5÷(2-2)" << false << 0LL;
        QTest::newRow("dangling operator") << "1+" << false << 0LL;
        QTest::newRow("unclosed bracket") << "(1+2" << false << 0LL;
        QTest::newRow("letters") << "12元" << false << 0LL;
        // Five places cannot be held in counts of 1/10000, so the text is refused rather than
        // rounded.
        QTest::newRow("five decimals") << "1.23456" << false << 0LL;
        QTest::newRow("empty") << " " << false << 0LL;
        // The product, about 8.1×10^29, is far beyond what a 64-bit count can hold.
        QTest::newRow("overflow") << "900000000000000×900000000000000" << false << 0LL;
    }
    void evaluate()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qlonglong, raw);
        // The result is empty whenever the text is refused.
        const auto m = CalcExpression::evaluate(text);
        QCOMPARE(m.has_value(), ok);
        if (ok)
            QCOMPARE(m->raw(), raw);
    }

    // What the user types is either taken (and shown with the editor's decimals) or refused
    // with a hint while the earlier amount stays; it never turns into 0.
    void typedText_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qlonglong>("raw");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hint");
        const QString none;
        // Each row gives the editor's decimals, the typed text, the expected raw value, the shown
        // text and the expected hint (empty when accepted); 1234.5 gives 12345000 and is shown
        // with three places and no grouping.
        QTest::newRow("balance, three decimals") << 3 << "1234.5" << 12345000LL << "1234.500" << none;
        // Grouping is accepted on input but not shown again.
        QTest::newRow("grouped and negative") << 2 << "-1,234.25" << -12342500LL << "-1234.25" << none;
        QTest::newRow("four decimals for amounts") << 4 << "0.0005" << 5LL << "0.0005" << none;
        QTest::newRow("blank is zero") << 2 << "" << 0LL << "0.00" << none;
        // Refused rows expect the earlier 7 (raw 70000) to be kept and the typed text to stay on
        // screen.
        QTest::newRow("letters refused") << 3 << "abc" << 70000LL << "abc" << InputHint::notANumber();
        QTest::newRow("a lone sign refused") << 2 << "-" << 70000LL << "-" << InputHint::notANumber();
        QTest::newRow("full-width digits refused")
            << 2 << QStringLiteral("１２") << 70000LL << QStringLiteral("１２") << InputHint::notANumber();
        // Three places in a two-place editor is refused, not rounded.
        QTest::newRow("too many decimals refused")
            << 2 << "1.234" << 70000LL << "1.234" << InputHint::tooManyDecimals(2);
    }
    void typedText()
    {
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(qlonglong, raw);
        QFETCH(QString, shown);
        QFETCH(QString, hint);
        Form form(decimals);
        // Seven whole units, raw 70000, the value that refused input must leave in place.
        form.edit->setValue(Money::fromUnits(7));
        form.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QSignalSpy changed(form.edit, &MoneyEdit::valueChanged);

        // The inner line edit is found by its object name.
        QLineEdit *text = form.edit->findChild<QLineEdit *>(QStringLiteral("moneyText"));
        QVERIFY(text);
        text->setFocus();
        text->selectAll();
        // In the blank case, Delete removes the selected text and leaves the field empty.
        if (typed.isEmpty())
            QTest::keyClick(text, Qt::Key_Delete);
        else
            type(text, typed);
        // Moving the focus out ends editing, and the text is then taken or refused.
        form.other->setFocus();

        QCOMPARE(form.edit->value().raw(), raw);
        QCOMPARE(form.edit->text(), shown);
        QCOMPARE(form.edit->hasAcceptableInput(), hint.isEmpty());
        QCOMPARE(InputHint::isMarked(text), !hint.isEmpty());
        if (hint.isEmpty()) {
            QVERIFY(text->toolTip().isEmpty());
            QCOMPARE(form.edit->checkedValue()->raw(), raw);
        } else {
            QCOMPARE(text->toolTip(), hint);
            QLabel *note = InputHint::note(&form.window);
            QVERIFY(note && note->isVisible());
            QCOMPARE(note->text(), hint);
            QVERIFY(!form.edit->checkedValue().has_value());
            // Whatever valueChanged signals fired, none carried zero.
            for (const QList<QVariant> &signal : std::as_const(changed))
                QVERIFY(signal.at(0).value<Money>().raw() != 0);
        }
    }

    void fixingRefusedTextClearsTheHint()
    {
        Form form(2);
        form.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QLineEdit *text = form.edit->lineEdit();
        text->setFocus();
        text->selectAll();
        // The x makes the text a non-number, and it is marked at once while typing.
        QTest::keyClicks(text, QStringLiteral("12x"));
        QVERIFY(InputHint::isMarked(text));
        QTest::keyClick(text, Qt::Key_Backspace);
        // Removing the x clears the mark before anything is committed.
        QVERIFY(!InputHint::isMarked(text));
        // Return commits, and 12 is shown with the editor's two places.
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(form.edit->value(), Money::fromUnits(12));
        QCOMPARE(form.edit->text(), QStringLiteral("12.00"));
    }

    void calculatorPutsResultBack_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<qlonglong>("raw");
        // Each row gives the decimals, the calculator keys pressed after the popup opens with the
        // current 5, and the expected raw value; 12×3 = 36 gives 360000.
        QTest::newRow("times then equals then ok")
            << 2 << keyNames("calcKey_1 calcKey_2 calcKey_times calcKey_3 calcKey_equals") << 360000LL;
        // 10÷3 = 3.333…; OK evaluates it without equals and rounds to the editor's two places,
        // 3.33, raw 33300 rather than 33333.
        QTest::newRow("division rounded to the editor's decimals")
            << 2 << keyNames("calcKey_1 calcKey_0 calcKey_divide calcKey_3") << 33300LL;
        // Starting with minus keeps the 5 in the display: 5−2.5 = 2.5, raw 25000.
        QTest::newRow("goes on from the amount in the field")
            << 3 << keyNames("calcKey_minus calcKey_2 calcKey_point calcKey_5") << 25000LL;
        // 2+2 = 4, then 9 replaces the result instead of being appended to it: raw 90000.
        QTest::newRow("a digit after a result starts afresh")
            << 2 << keyNames("calcKey_2 calcKey_plus calcKey_2 calcKey_equals calcKey_9") << 90000LL;
    }
    void calculatorPutsResultBack()
    {
        QFETCH(int, decimals);
        QFETCH(QStringList, keys);
        QFETCH(qlonglong, raw);
        Form form(decimals);
        form.edit->setValue(Money::fromUnits(5));
        form.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QSignalSpy finished(form.edit, &MoneyEdit::editingFinished);

        // The calculator is opened through the editor's own action, found by its object name.
        auto *action = form.edit->findChild<QAction *>(QStringLiteral("calcAction"));
        QVERIFY(action);
        action->trigger();
        auto *calc = form.edit->findChild<CalculatorPopup *>(QStringLiteral("calculatorPopup"));
        QVERIFY(calc && calc->isVisible());
        // The popup starts from the field's current amount.
        QCOMPARE(calc->expression(), QStringLiteral("5"));
        // Clears the 5 unless the row goes on from it.
        if (keys.first() != QLatin1String("calcKey_minus"))
            clickKeys(calc, {QStringLiteral("calcKey_clear")});
        clickKeys(calc, keys);
        clickKeys(calc, {QStringLiteral("calcOk")});

        QVERIFY(!calc->isVisible());
        QCOMPARE(form.edit->value().raw(), raw);
        // Applying the result emits editingFinished exactly once.
        QCOMPARE(finished.count(), 1);
    }

    void calculatorRefusesBadSums()
    {
        Form form(2);
        form.edit->setValue(Money::fromUnits(5));
        form.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        form.edit->showCalculator();
        auto *calc = form.edit->findChild<CalculatorPopup *>(QStringLiteral("calculatorPopup"));
        QVERIFY(calc);
        // 5÷0 is a division by zero, so OK refuses it.
        clickKeys(calc, {QStringLiteral("calcKey_divide"), QStringLiteral("calcKey_0"), QStringLiteral("calcOk")});
        // The popup stays open, its display is marked, and the amount is unchanged.
        QVERIFY(calc->isVisible());
        auto *display = calc->findChild<QLineEdit *>(QStringLiteral("calcDisplay"));
        QVERIFY(InputHint::isMarked(display));
        QCOMPARE(display->toolTip(), CalculatorPopup::badExpression());
        QCOMPARE(form.edit->value(), Money::fromUnits(5));
        // Escape closes the popup without writing anything back.
        QTest::keyClick(display, Qt::Key_Escape);
        QVERIFY(!calc->isVisible());
        QCOMPARE(form.edit->value(), Money::fromUnits(5));
    }

    // The cell editor of any view: stores counts of 1/10000, refuses non-numbers visibly.
    void delegateEditsMoneyCells_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<qlonglong>("stored");
        QTest::addColumn<bool>("editorOpen");
        // Each row gives the typed text, the key that ends editing, the raw value stored
        // afterwards and whether the editor is still open; 42.5 gives 425000.
        QTest::newRow("amount, Tab") << "42.5" << int(Qt::Key_Tab) << 425000LL << false;
        QTest::newRow("amount, Enter") << "-3" << int(Qt::Key_Return) << -30000LL << false;
        // Refused text keeps the old raw 10000 and leaves the editor open, for Enter and Tab
        // alike.
        QTest::newRow("letters, Enter keeps editing") << "4x" << int(Qt::Key_Return) << 10000LL << true;
        QTest::newRow("letters, Tab keeps editing") << "abc" << int(Qt::Key_Tab) << 10000LL << true;
        // The column takes three places: 0.125 gives 1250.
        QTest::newRow("three decimals in a three-place column") << "0.125" << int(Qt::Key_Tab) << 1250LL << false;
        // Four places in a three-place column is refused.
        QTest::newRow("four decimals refused") << "0.1255" << int(Qt::Key_Tab) << 10000LL << true;
    }
    void delegateEditsMoneyCells()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(qlonglong, stored);
        QFETCH(bool, editorOpen);
        QStandardItemModel model(2, 1);
        // The cell holds the raw count 10000, which is 1.
        model.setData(model.index(0, 0), 10000LL);
        QTableView view;
        view.setModel(&model);
        // The delegate accepts three decimal places and is deleted with the view, its parent.
        view.setItemDelegate(new MoneyDelegate(3, &view));
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.setCurrentIndex(model.index(0, 0));
        view.edit(model.index(0, 0));
        auto *editor = view.findChild<QLineEdit *>(QStringLiteral("moneyCellEditor"));
        QVERIFY(editor);
        // The editor shows 1 with no trailing zeros.
        QCOMPARE(editor->text(), QStringLiteral("1"));
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key(key));
        // Enter hands the edit over through the event loop.
        QCoreApplication::processEvents();
        QCOMPARE(model.data(model.index(0, 0)).toLongLong(), stored);
        // indexWidget gives the open editor, so null means editing has ended.
        QCOMPARE(view.indexWidget(model.index(0, 0)) != nullptr, editorOpen);
        if (editorOpen) {
            QVERIFY(InputHint::isMarked(editor));
            QVERIFY(!editor->toolTip().isEmpty());
            QLabel *note = InputHint::note(&view);
            QVERIFY(note && note->isVisible());
            // The note shows the same text as the editor's tool tip.
            QCOMPARE(note->text(), editor->toolTip());
        }
    }
};

QTEST_MAIN(TestMoneyEdit)
#include "tst_moneyedit.moc"
