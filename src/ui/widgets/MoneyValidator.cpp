#include "ui/widgets/MoneyValidator.h"

#include "ui/widgets/InputHint.h"

namespace lumeno::ui {

MoneyValidator::MoneyValidator(int decimals, QObject *parent) : QValidator(parent), m_decimals(qBound(0, decimals, 4))
{}

QValidator::State MoneyValidator::validate(QString &input, int &) const
{
    return parse(input, m_decimals) ? Acceptable : Intermediate;
}

std::optional<Money> MoneyValidator::parse(const QString &text, int decimals)
{
    if (text.trimmed().isEmpty())
        return Money();
    const auto m = Money::parse(text);
    if (!m || m->rounded(decimals) != *m)
        return std::nullopt;
    return m;
}

QString MoneyValidator::problem(const QString &text, int decimals)
{
    if (parse(text, decimals))
        return {};
    return Money::parse(text) ? InputHint::tooManyDecimals(decimals) : InputHint::notANumber();
}

QString MoneyValidator::problemWhileTyping(const QString &text, int decimals)
{
    static const QStringList starts
        = {QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("."), QStringLiteral("-."), QStringLiteral("+.")};
    if (starts.contains(text.trimmed()))
        return {};
    return problem(text, decimals);
}

} // namespace lumeno::ui
