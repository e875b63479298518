/*
 * A popup calculator for money fields: a display line above a grid of keys and a 确定 button. Keys
 * call press(), which edits the display. The = key or a typed = calls calculate(), which replaces
 * the text with its result. Return or 确定 calls accept(), which evaluates, hides the popup and
 * emits accepted with the Money. m_showingResult marks a shown result so the next digit starts
 * afresh, and bad text keeps the popup open with a hint on the display.
 */
#include "ui/widgets/CalculatorPopup.h"

#include "ui/widgets/CalcExpression.h"
#include "ui/widgets/InputHint.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace lumeno::ui {

namespace {

struct Key {
    const char *name;
    QString label;
    int row;
    int column;
};

// Operator keys get their colour through the "operator" property set on each button below, and 确定
// through its object name.
const QString kStyle
    = QStringLiteral("CalculatorPopup { background: #ffffff; border: 1px solid #c8ced8; border-radius: 4px; }"
                     "QLineEdit#calcDisplay { border: 1px solid #d5dae1; border-radius: 3px; padding: 4px 6px;"
                     " background: #f7f9fc; font-size: 15px; }"
                     "QPushButton { border: 1px solid #dde2e9; border-radius: 3px; background: #f6f7f9;"
                     " min-width: 34px; min-height: 28px; }"
                     "QPushButton:hover { background: #e8f0fd; border-color: #9fbdf0; }"
                     "QPushButton:pressed { background: #d3e3fb; }"
                     "QPushButton[operator=\"true\"] { color: #1a5fb4; font-weight: bold; }"
                     "QPushButton#calcOk { background: #1a73e8; color: white; border-color: #1a73e8; }"
                     "QPushButton#calcOk:hover { background: #1666cf; }");

bool isOperator(QChar c)
{
    // Matches the key labels (+ − × ÷), not ASCII '-', '*' or '/'. press() only sees key labels,
    // and CalcExpression accepts both forms.
    return c == QLatin1Char('+') || c == QChar(0x2212) || c == QChar(0x00D7) || c == QChar(0x00F7);
}

} // namespace

CalculatorPopup::CalculatorPopup(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("calculatorPopup"));
    setStyleSheet(kStyle);

    m_display = new QLineEdit(this);
    m_display->setObjectName(QStringLiteral("calcDisplay"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Text typed by hand is no longer a shown result, so a following digit key appends instead of
    // clearing, and any error hint goes at once.
    connect(m_display, &QLineEdit::textEdited, this, [this] {
        m_showingResult = false;
        InputHint::clear(m_display);
    });
    connect(m_display, &QLineEdit::returnPressed, this, &CalculatorPopup::accept);
    // The filter catches '=' before the line edit can write it.
    m_display->installEventFilter(this);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(4);
    grid->addWidget(m_display, 0, 0, 1, 4);

    const Key keys[] = {
        {"calcKey_clear", QStringLiteral("C"), 1, 0},  {"calcKey_back", QStringLiteral("←"), 1, 1},
        {"calcKey_open", QStringLiteral("("), 1, 2},   {"calcKey_close", QStringLiteral(")"), 1, 3},
        {"calcKey_7", QStringLiteral("7"), 2, 0},      {"calcKey_8", QStringLiteral("8"), 2, 1},
        {"calcKey_9", QStringLiteral("9"), 2, 2},      {"calcKey_divide", QStringLiteral("÷"), 2, 3},
        {"calcKey_4", QStringLiteral("4"), 3, 0},      {"calcKey_5", QStringLiteral("5"), 3, 1},
        {"calcKey_6", QStringLiteral("6"), 3, 2},      {"calcKey_times", QStringLiteral("×"), 3, 3},
        {"calcKey_1", QStringLiteral("1"), 4, 0},      {"calcKey_2", QStringLiteral("2"), 4, 1},
        {"calcKey_3", QStringLiteral("3"), 4, 2},      {"calcKey_minus", QStringLiteral("−"), 4, 3},
        {"calcKey_0", QStringLiteral("0"), 5, 0},      {"calcKey_point", QStringLiteral("."), 5, 1},
        {"calcKey_equals", QStringLiteral("="), 5, 2}, {"calcKey_plus", QStringLiteral("+"), 5, 3},
    };
    for (const Key &k : keys) {
        auto *button = new QPushButton(k.label, this);
        button->setObjectName(QLatin1String(k.name));
        // Keys never take focus, so after a mouse click typed keys and Return still reach the
        // display.
        button->setFocusPolicy(Qt::NoFocus);
        // True only for the four single-character operator labels, matching the style sheet's
        // [operator="true"] rule; C, ←, brackets and digits stay false.
        button->setProperty("operator", k.label.size() == 1 && isOperator(k.label[0]));
        const QString label = k.label;
        // press() tells keys apart by their label text, so a changed label here must be matched
        // there.
        connect(button, &QPushButton::clicked, this, [this, label] { press(label); });
        grid->addWidget(button, k.row, k.column);
    }
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("calcOk"));
    ok->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QPushButton::clicked, this, &CalculatorPopup::accept);
    // 确定 spans the full width of row 6, under the four-column key grid.
    grid->addWidget(ok, 6, 0, 1, 4);
}

void CalculatorPopup::setExpression(const QString &text)
{
    m_display->setText(text);
    // Text set from outside counts as a result: a digit key replaces it and an operator continues
    // from it.
    m_showingResult = true;
    InputHint::clear(m_display);
}

QString CalculatorPopup::expression() const
{
    return m_display->text();
}

void CalculatorPopup::popUp(QWidget *anchor)
{
    // Sized first so that width() and height() are real before the position is worked out.
    adjustSize();
    // Right edges are aligned just below the anchor: a 200 px anchor and a 160 px popup put the
    // popup 40 px in from the anchor's left edge.
    QPoint pos = anchor->mapToGlobal(QPoint(anchor->width() - width(), anchor->height()));
    if (const QScreen *screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // If the popup would run past the bottom of the available area, it flips to sit above the
        // anchor.
        if (pos.y() + height() > area.bottom())
            pos.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        // The qMax keeps qBound's upper limit no smaller than its lower one when the popup is
        // wider than the available area.
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - width())));
        // Flipping above a high anchor could push the popup off the top, so it is held at the
        // area's top edge.
        pos.setY(qMax(area.top(), pos.y()));
    }
    move(pos);
    show();
    m_display->setFocus();
    // The caret goes to the end without a selection, so typing appends to the shown text.
    m_display->end(false);
}

void CalculatorPopup::press(const QString &key)
{
    // '=' returns before the hint is cleared, because calculate() sets or clears the hint itself.
    if (key == QLatin1String("=")) {
        calculate();
        return;
    }
    InputHint::clear(m_display);
    if (key == QLatin1String("C")) {
        m_display->clear();
    } else if (key == QStringLiteral("←")) {
        m_display->backspace();
    } else {
        // After a result, a digit starts a new sum while an operator goes on from it.
        const bool startsNumber = !(key.size() == 1 && isOperator(key[0])) && key != QLatin1String(")");
        if (m_showingResult && startsNumber)
            m_display->clear();
        m_display->end(false);
        m_display->insert(key);
    }
    // Any key other than = ends the result state, including C and ←.
    m_showingResult = false;
}

void CalculatorPopup::calculate()
{
    const auto result = CalcExpression::evaluate(m_display->text());
    // On a bad sum the text stays for correction, and only a hint is shown.
    if (!result) {
        InputHint::show(m_display, badExpression());
        return;
    }
    InputHint::clear(m_display);
    // The result replaces the expression in short form, and the result flag lets the next digit
    // start a new sum.
    m_display->setText(result->toShortString());
    m_showingResult = true;
}

void CalculatorPopup::accept()
{
    const auto result = CalcExpression::evaluate(m_display->text());
    if (!result) {
        InputHint::show(m_display, badExpression());
        return;
    }
    hide();
    // The evaluated Money is sent, not the display text, so "2+3" reaches receivers as 5.
    emit accepted(*result);
}

void CalculatorPopup::keyPressEvent(QKeyEvent *event)
{
    // Escape hides the popup without emitting accepted.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool CalculatorPopup::eventFilter(QObject *object, QEvent *event)
{
    // "=" typed into the line works the sum out instead of being written.
    if (object == m_display && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Equal) {
        // Returning true swallows the key, so '=' never lands in the text; other keys reach the
        // line edit as usual.
        calculate();
        return true;
    }
    return QFrame::eventFilter(object, event);
}

} // namespace lumeno::ui
