/*
 * Builds the messages of the overflow exception: a fixed one for sums that do not fit, and one
 * that names the typed-amount limit. It also checks an amount against that limit.
 */
#include "core/data/MoneyOverflow.h"

namespace lumeno {

namespace {
QString sumMessage()
{
    return QStringLiteral("金额合计超出了账本能计算的范围，本次操作没有写入。");
}
} // namespace

MoneyOverflow::MoneyOverflow() : MoneyOverflow(sumMessage()) {}

MoneyOverflow::MoneyOverflow(const QString &message) : std::overflow_error(message.toStdString()), m_message(message) {}

QString MoneyOverflow::limitText()
{
    return Money::limit().toString(4, true);
}

QString MoneyOverflow::tooLargeMessage()
{
    return QStringLiteral("金额不能超过 %1").arg(limitText());
}

Money MoneyOverflow::withinLimit(Money amount)
{
    if (amount.exceedsLimit())
        throw MoneyOverflow(tooLargeMessage());
    return amount;
}

} // namespace lumeno
