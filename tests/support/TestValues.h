#pragma once
// Values written in the tests as literals.

#include "core/data/Money.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace lumeno::test {

// An amount given as text ("12.5", "-3"); the text must be a valid amount.
inline Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Texts given as UTF-8 literals.
inline QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

} // namespace lumeno::test
