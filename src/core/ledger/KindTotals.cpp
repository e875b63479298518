/*
 * Sums by kind become one display line: the third figure is get + pay, a sum rather than a
 * difference, and each of the last four is appended, in fixed order, only when it is not zero.
 */
#include "core/ledger/KindTotals.h"

namespace lumeno {

QString KindTotals::text(const QString &afterBalance) const
{
    QString line = QStringLiteral(" 收入:%1元 支出:%2元 结余:%3元")
                       .arg(get.toString(2), pay.toString(2), (get + pay).toString(2))
                   + afterBalance;
    if (!bankSave.isZero())
        line += QStringLiteral(" 存入:%1元").arg(bankSave.toString(2));
    if (!bankTake.isZero())
        line += QStringLiteral(" 取出:%1元").arg(bankTake.toString(2));
    if (!preOut.isZero())
        line += QStringLiteral(" 借出:%1元").arg(preOut.toString(2));
    if (!preIn.isZero())
        line += QStringLiteral(" 借入:%1元").arg(preIn.toString(2));
    return line;
}

} // namespace lumeno
