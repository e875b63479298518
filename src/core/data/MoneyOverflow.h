#pragma once
// An amount or a sum outside what the book keeps: a typed amount beyond Money::limit(),
// or a sum or product the exact type cannot hold. The operation that meets it writes
// nothing; the handler of the user's action shows the message as a warning.

#include "core/data/Money.h"

#include <QString>
#include <stdexcept>

namespace lumeno {

class MoneyOverflow : public std::overflow_error
{
public:
    // A sum that does not fit.
    MoneyOverflow();
    explicit MoneyOverflow(const QString &message);
    QString message() const { return m_message; }

    // "999,999,999,999.9999"
    static QString limitText();
    // The refusal of an amount beyond the limit: "金额不能超过 999,999,999,999.9999".
    static QString tooLargeMessage();
    // The amount, or MoneyOverflow with tooLargeMessage() when it is beyond the limit.
    static Money withinLimit(Money amount);

private:
    QString m_message;
};

} // namespace lumeno
