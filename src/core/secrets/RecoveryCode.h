#pragma once
// The recovery code of an encrypted book: shown once when encryption is turned on, to be
// written down or printed; it opens the book when password and answer are both lost.

#include <QString>

namespace lumeno {

class RecoveryCode
{
public:
    // Six groups of five characters from an alphabet without look-alikes (no 0/O, 1/I/L),
    // joined by "-": about 148 random bits.
    static QString Generate();
    // The code as typed: letter case, blanks and dashes do not count.
    static QString Normalize(const QString &typed);
    // Whether `typed` has the shape of a code (thirty characters of the alphabet).
    static bool LooksLikeCode(const QString &typed);
};

} // namespace lumeno
