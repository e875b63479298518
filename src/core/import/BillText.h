#pragma once
// The text of a bill file: its encoding found and decoded, its lines split into fields
// whatever the separator, and the amounts and dates written the ways bills write them.

#include "core/data/Money.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lumeno {

// One record of a separated-value text: its fields and the line it starts on (from 1).
struct TextRecord {
    int line = 0;
    QStringList fields;
};

// How a date that could be either way round (01/02/2024) is read.
enum class DayOrder { Unknown, MonthFirst, DayFirst };

class BillText
{
public:
    // UTF-8 (with or without a byte-order mark), UTF-16 with a mark, else GB18030.
    // nullopt when the bytes are none of these; `encoding` names what was used.
    static std::optional<QString> decode(const QByteArray &bytes, QString *encoding = nullptr);

    // The separator the header line uses most: comma, tab or semicolon.
    static QChar detectDelimiter(const QString &line);

    // A field as bills write it: blanks and tabs around it dropped, "/" and "-" read as empty.
    static QString clean(const QString &field);

    // "¥1,234.00", "￥-3", "(12.00)", "12.00-", "+5", "1 234,00"? (no: commas group
    // thousands). nullopt for anything that is not an amount.
    static std::optional<Money> parseAmount(const QString &text);

    // "2024-01-02 12:30:00", "2024/1/2 12:30", "2024-01-02", "20240102", "2024年1月2日",
    // and with `order`: "01/02/2024", "1/2'24", "1/2/24". nullopt for an impossible date.
    // A four-digit year is taken as written ("0069" is the year 69); only a two-digit one
    // is placed in 1970–2069. `timed` tells whether the text gave a time of day.
    static std::optional<QDateTime> parseDateTime(const QString &text, DayOrder order = DayOrder::Unknown,
                                                  bool *timed = nullptr);
    // Why a date read from a bill cannot be a transaction's: before 1900, or more than a
    // year after `today`. Empty when it can be.
    static QString implausibleDate(const QDateTime &when, const QDate &today);
    // True when the date is written so that day and month cannot be told apart.
    static bool ambiguousOrder(const QString &text);
};

} // namespace lumeno
