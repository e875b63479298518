#pragma once
// The book as a Beancount file (as Beancount 2.3 reads it): an open directive per account
// on its first use, one transaction per entry, shares at cost, and a balance assertion
// per account after each month.

#include "core/bookexport/BookWriter.h"

namespace lumeno {

class BeancountWriter final : public BookWriter
{
public:
    bool write(const BookSelection &selection, QIODevice &out, const Progress &progress) const override;

    // One part of an account name as Beancount 2.3 takes it: a capital letter or a digit
    // first (any script's), then letters, digits and "-". Other characters become "-";
    // a name that cannot begin as it is gets "X-" in front: "餐饮" → "X-餐饮".
    static QString component(const QString &name);
    // A double-quoted string: backslashes and quotes escaped, line breaks kept.
    static QString quoted(const QString &text);
};

} // namespace lumeno
