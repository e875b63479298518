/*
 * A compound amount field: one QLineEdit in a layout, with a calculator button inside it on the
 * right. m_value holds the last accepted amount, while the text may differ from it as the user
 * types. textEdited marks problems live. editingFinished parses the text, rewrites it in the
 * standard form, updates the value and signals. The calculator popup is created on first use, and
 * its result goes through setValue().
 */
#include "ui/widgets/MoneyEdit.h"

#include "ui/widgets/CalculatorPopup.h"
#include "ui/widgets/InputHint.h"
#include "ui/widgets/MoneyValidator.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace lumeno::ui {

namespace {

QIcon calculatorIcon()
{
    // The icon is painted at run time on a transparent 32px square: a body outline, a display bar
    // and a 3 by 3 grid of keys.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x4a, 0x5a, 0x70);
    p.setPen(QPen(ink, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 3, 20, 26), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(10, 7, 12, 5));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawEllipse(QPointF(11 + c * 5, 16.5 + r * 4.5), 1.5, 1.5);
    return QIcon(pm);
}

} // namespace

MoneyEdit::MoneyEdit(QWidget *parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("moneyEdit"));
    m_edit->setObjectName(QStringLiteral("moneyText"));
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edit->setText(m_value.toString(m_decimals));
    // Focusing the compound widget focuses the line edit, so Tab and setFocus() reach the text.
    setFocusProxy(m_edit);
    // Layouts size the compound widget the same way as a bare line edit.
    setSizePolicy(m_edit->sizePolicy());

    m_calcAction = m_edit->addAction(calculatorIcon(), QLineEdit::TrailingPosition);
    m_calcAction->setObjectName(QStringLiteral("calcAction"));
    m_calcAction->setToolTip(QStringLiteral("计算器"));
    connect(m_calcAction, &QAction::triggered, this, &MoneyEdit::showCalculator);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);

    // textEdited fires only for user edits, so setText() calls here never mark the field.
    connect(m_edit, &QLineEdit::textEdited, this, &MoneyEdit::textEdited);
    connect(m_edit, &QLineEdit::editingFinished, this, &MoneyEdit::finishEditing);
}

void MoneyEdit::setDecimals(int decimals)
{
    m_decimals = qBound(0, decimals, 4);
    // The text is rewritten from the stored value only when the current text parses under the new
    // count; otherwise the typed text stays. m_value itself is not rounded here.
    if (hasAcceptableInput())
        m_edit->setText(m_value.toString(m_decimals));
}

void MoneyEdit::setValue(Money value)
{
    // Setting a value drops any refusal mark and tool tip.
    InputHint::clear(m_edit);
    m_edit->setText(value.toString(m_decimals));
    // The text is rewritten every time, but valueChanged fires only for a different amount.
    if (value != m_value) {
        m_value = value;
        emit valueChanged(m_value);
    }
}

bool MoneyEdit::hasAcceptableInput() const
{
    // Only checks, without marking anything; checkedValue() also shows the note.
    return MoneyValidator::parse(m_edit->text(), m_decimals).has_value();
}

std::optional<Money> MoneyEdit::checkedValue()
{
    const auto m = MoneyValidator::parse(m_edit->text(), m_decimals);
    if (!m) {
        InputHint::show(m_edit, MoneyValidator::problem(m_edit->text(), m_decimals));
        return std::nullopt;
    }
    return m;
}

QString MoneyEdit::text() const
{
    return m_edit->text();
}

void MoneyEdit::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    // Hides the calculator button when read-only; showCalculator() checks read-only again as well.
    m_calcAction->setVisible(!readOnly);
}

void MoneyEdit::textEdited(const QString &text)
{
    const QString problem = MoneyValidator::problemWhileTyping(text, m_decimals);
    // A typing problem only marks the field; the note waits for editing to finish.
    if (!problem.isEmpty()) {
        InputHint::mark(m_edit, problem);
        return;
    }
    InputHint::clear(m_edit);
}

void MoneyEdit::finishEditing()
{
    // Focus moving away from untouched text (into the calculator, say) finishes nothing.
    if (!m_edit->isModified())
        return;
    const auto m = MoneyValidator::parse(m_edit->text(), m_decimals);
    if (!m) {
        // The text stays as typed so the user can see and fix it; the amount does not change.
        InputHint::show(m_edit, MoneyValidator::problem(m_edit->text(), m_decimals));
        return;
    }
    InputHint::clear(m_edit);
    // The text is rewritten in the standard form, and the modified flag is reset so that a later
    // focus-out with no typing returns early.
    m_edit->setText(m->toString(m_decimals));
    m_edit->setModified(false);
    // editingFinished follows every accepted edit, but valueChanged only one that changes the
    // amount.
    if (*m != m_value) {
        m_value = *m;
        emit valueChanged(m_value);
    }
    emit editingFinished();
}

void MoneyEdit::showCalculator()
{
    if (m_edit->isReadOnly())
        return;
    if (!m_calculator) {
        // Created once and parented to this widget, so later openings reuse it.
        m_calculator = new CalculatorPopup(this);
        connect(m_calculator, &CalculatorPopup::accepted, this, [this](Money result) {
            // The result is rounded to this field's decimals; setValue() emits valueChanged if the
            // amount differs.
            setValue(result.rounded(m_decimals));
            m_edit->setFocus();
            emit editingFinished();
        });
    }
    const auto current = MoneyValidator::parse(m_edit->text(), m_decimals);
    // Text that is zero or that does not parse opens an empty expression.
    m_calculator->setExpression(current && !current->isZero() ? current->toShortString() : QString());
    m_calculator->popUp(this);
}

} // namespace lumeno::ui
