#pragma once
// The one reading of typed money used by every money editor: a plain decimal number
// with at most a set number of decimals and no larger than Money::limit(); blank text
// means zero.

#include "core/data/Money.h"

#include <QValidator>
#include <optional>

namespace lumeno::ui {

class MoneyValidator : public QValidator
{
    Q_OBJECT
public:
    explicit MoneyValidator(int decimals, QObject *parent = nullptr);

    int decimals() const { return m_decimals; }

    // Text that is not yet a number stays Intermediate, so it is kept and can be shown
    // as refused instead of being swallowed key by key.
    State validate(QString &input, int &pos) const override;

    static std::optional<Money> parse(const QString &text, int decimals);
    // A number beyond Money::limit(), however many digits it has.
    static bool isTooLarge(const QString &text);
    // Why the text is refused; empty when it is a number.
    static QString problem(const QString &text, int decimals);
    // As problem(), but quiet about the first keys of a number still being typed ("-", ".").
    static QString problemWhileTyping(const QString &text, int decimals);

private:
    int m_decimals;
};

} // namespace lumeno::ui
