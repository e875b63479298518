#pragma once
// The book as a QIF file: one section per account (cash, bank, credit card for a debt,
// other assets for an investment account), dates as yyyy-MM-dd, categories as "组:科目",
// transfers and loans as "[账户]" under both accounts, split lines, and the opening
// balance as the account's transfer to itself, as QIF readers expect.

#include "core/bookexport/BookWriter.h"

namespace lumeno {

class QifWriter final : public BookWriter
{
public:
    bool write(const BookSelection &selection, QIODevice &out, const Progress &progress) const override;

    // A field's value on its one line: a line break is written as U+2028, which our QIF
    // reader turns back into a line break.
    static QString field(const QString &text);
    // One part of a category: ":" divides the parts and "/" starts a class, so they are
    // written "：" and "／"; a "[" in front would make it a transfer.
    static QString categoryPart(const QString &name);
    // The account type a section names: "Cash", "Bank", "CCard", "Oth A".
    static QString sectionType(AccountType type);
    static QString openingPayee() { return QStringLiteral("Opening Balance"); }
};

} // namespace lumeno
