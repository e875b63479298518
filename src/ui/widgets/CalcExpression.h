#pragma once
// Works out a calculator line such as "12.5+3×(4−1)÷2" exactly in money units:
// + − × ÷ (or + - * /), brackets, unary signs; results are rounded to four decimals.

#include "core/data/Money.h"

#include <QString>
#include <optional>

namespace lumeno::ui {

class CalcExpression
{
public:
    // Nothing when the line is not a sum, divides by zero or overflows.
    static std::optional<Money> evaluate(const QString &text);

private:
    explicit CalcExpression(const QString &text) : m_text(text) {}

    std::optional<Money> expression();
    std::optional<Money> term();
    std::optional<Money> factor();
    QChar peek();

    QString m_text;
    int m_pos = 0;
};

} // namespace lumeno::ui
