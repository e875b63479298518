/*
 * Makes and checks recovery codes. Generate draws each character uniformly from a fixed alphabet,
 * and LooksLikeCode accepts typed text whose normalized form has the generated length and uses
 * only that alphabet.
 */
#include "core/secrets/RecoveryCode.h"

#include <QStringList>
#include <sodium.h>

namespace lumeno {

namespace {
const QString kAlphabet = QStringLiteral("23456789ABCDEFGHJKMNPQRSTUVWXYZ");
constexpr int kGroups = 6;
constexpr int kGroupSize = 5;
} // namespace

QString RecoveryCode::Generate()
{
    if (sodium_init() < 0)
        return {};
    QStringList groups;
    for (int g = 0; g < kGroups; ++g) {
        QString group;
        for (int i = 0; i < kGroupSize; ++i)
            group += kAlphabet.at(int(randombytes_uniform(uint32_t(kAlphabet.size()))));
        groups << group;
    }
    return groups.join(QLatin1Char('-'));
}

QString RecoveryCode::Normalize(const QString &typed)
{
    QString code;
    for (const QChar c : typed)
        if (!c.isSpace() && c != QLatin1Char('-'))
            code += c.toUpper();
    return code;
}

bool RecoveryCode::LooksLikeCode(const QString &typed)
{
    const QString code = Normalize(typed);
    if (code.size() != kGroups * kGroupSize)
        return false;
    for (const QChar c : code)
        if (!kAlphabet.contains(c))
            return false;
    return true;
}

} // namespace lumeno
