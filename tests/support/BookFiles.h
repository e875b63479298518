#pragma once
// Reading and spoiling book files from tests: whole files, one value of a book in either
// form (plain or disguised) without touching it, and a copy with its schema page wrecked.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lumeno::test {

// The whole file, or nothing when it cannot be read.
QByteArray readAll(const QString &path);

// The same book with the page that holds the schema wrecked, the header kept.
QByteArray damaged(QByteArray bytes);

// One value read from a book in either form, through a plain copy.
QVariant scalarIn(const QString &book, const QString &statement);

// Runs statements in order on a plain database file (made when missing) through a
// connection of its own, outside the program's rules: for fixtures the program never makes.
void execOn(const QString &path, const QStringList &statements);

} // namespace lumeno::test
