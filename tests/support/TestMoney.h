#pragma once
// Amounts written in the tests as text ("12.5", "-3"); the text must be a valid amount.

#include "core/data/Money.h"

#include <QString>

namespace lumeno::test {

inline Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

} // namespace lumeno::test
