#pragma once
// What the user asks an export of the book for: the form, the period, the accounts and
// the target file.

#include <QDate>
#include <QList>
#include <QString>

namespace lumeno {

enum class BookFormat { Beancount, Ledger, Qif, Csv };

struct BookExportOptions {
    BookFormat format = BookFormat::Beancount;
    QDate from; // invalid: from the book's beginning
    QDate to;   // invalid: to its end
    QList<int> accounts; // FinaIDs; empty: all accounts
    QString path;

    // "beancount", "ledger", "qif", "csv": the names the command line takes.
    static QString formatKey(BookFormat format);
    static bool formatFromKey(const QString &key, BookFormat *format);
    // The file name ending each form is written with.
    static QString suffix(BookFormat format);
    // "Beancount", "ledger / hledger 日记账", "QIF", "CSV（UTF-8）"
    static QString formatText(BookFormat format);
};

} // namespace lumeno
