/*
 * Turns a bill file's bytes into text and reads the values bills write. decode tries a byte-order
 * mark first, then strict UTF-8, then UTF-8 with up to three trailing bytes dropped, and finally
 * GB18030 through iconv. The other helpers keep no state: they guess a delimiter from one line,
 * clean fields, read amounts with currency marks and accounting-style negatives, and read dates in
 * year-first, compact or slashed form. For slashed dates whose two parts could each be a month,
 * DayOrder settles which one is the day.
 */
#include "core/import/BillText.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <iconv.h>

namespace lumeno {

namespace {

// GB18030 covers every byte sequence GBK and GB2312 files use; the C library converts it.
std::optional<QString> fromGb18030(const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == iconv_t(-1))
        return std::nullopt;
    // Twice the input plus a margin is always enough: a two-byte GB18030 character becomes at most
    // three UTF-8 bytes, and a four-byte one at most four.
    QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    // Counts as not GB18030 when the call fails or leaves input unread, as with an invalid or
    // cut-off sequence; no partial text is returned.
    if (r == size_t(-1) || inLeft != 0)
        return std::nullopt;
    // outLeft is the unused tail of the buffer, so cutting it off leaves only the bytes iconv
    // wrote.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

} // namespace

std::optional<QString> BillText::decode(const QByteArray &bytes, QString *encoding)
{
    // The caller's encoding name is written only when asked for, and only once a decode has
    // succeeded.
    auto named = [encoding](const char *name) {
        if (encoding)
            *encoding = QString::fromLatin1(name);
    };
    // With a UTF-8 mark the rest must decode cleanly; when it does not, no other encoding is
    // tried.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder d(QStringDecoder::Utf8);
        QString text = d(bytes.mid(3));
        if (d.hasError())
            return std::nullopt;
        named("UTF-8");
        return text;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // FF FE marks little-endian and FE FF big-endian; both are reported as UTF-16.
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        QString text = d(bytes.mid(2));
        if (d.hasError())
            return std::nullopt;
        named("UTF-16");
        return text;
    }
    // A text that is valid UTF-8 is UTF-8: Chinese in GB18030 almost never forms valid
    // UTF-8 sequences for more than a few characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        named("UTF-8");
        return text;
    }
    // A file cut off in the middle of a character is still UTF-8 up to the cut.
    for (int cut = 1; cut <= 3 && cut < bytes.size(); ++cut) {
        QStringDecoder shorter(QStringDecoder::Utf8);
        QString kept = shorter(bytes.left(bytes.size() - cut));
        if (!shorter.hasError()) {
            named("UTF-8");
            return kept;
        }
    }
    if (std::optional<QString> gb = fromGb18030(bytes)) {
        named("GB18030");
        return gb;
    }
    return std::nullopt;
}

QChar BillText::detectDelimiter(const QString &line)
{
    // Comma wins ties and lines with none of the three, because only a strictly greater count
    // replaces it: "a,b\tc" gives a comma.
    QChar best = QLatin1Char(',');
    qsizetype most = 0;
    for (QChar c : {QLatin1Char(','), QLatin1Char('\t'), QLatin1Char(';')}) {
        const qsizetype n = line.count(c);
        if (n > most) {
            most = n;
            best = c;
        }
    }
    return best;
}

QString BillText::clean(const QString &field)
{
    const QString t = field.trimmed();
    if (t == QLatin1String("/") || t == QLatin1String("-") || t == QLatin1String("--"))
        return QString();
    return t;
}

std::optional<Money> BillText::parseAmount(const QString &text)
{
    QString t = text.trimmed();
    // Currency signs and unit words go first, so that parentheses or a trailing minus around them
    // can still be seen.
    t.remove(QChar(0x00A5)); // ¥
    t.remove(QChar(0xFFE5)); // ￥
    t.remove(QStringLiteral("元"));
    t.remove(QStringLiteral("RMB"), Qt::CaseInsensitive);
    t.remove(QStringLiteral("CNY"), Qt::CaseInsensitive);
    t = t.trimmed();
    bool negative = false;
    // Accounting forms: "(12.00)" and "12.00-" both end up negative. A leading minus stays in the
    // text for the pattern to accept.
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    } else if (t.endsWith(QLatin1Char('-'))) {
        negative = true;
        t.chop(1);
        t = t.trimmed();
    }
    t.remove(QChar(0x00A5));
    t.remove(QChar(0xFFE5));
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    // Thousands separators belong between groups of three digits only.
    static const QRegularExpression shape(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"));
    if (t.isEmpty() || !shape.match(t).hasMatch())
        return std::nullopt;
    std::optional<Money> m = Money::parse(t);
    if (!m)
        return std::nullopt;
    return negative ? -*m : *m;
}

namespace {

std::optional<QDate> makeDate(const QString &year, int m, int d)
{
    int y = year.toInt();
    // Pivots two-digit years at 70: "24" becomes 2024 and "85" becomes 1985.
    if (year.size() <= 2)
        y += y < 70 ? 2000 : 1900;
    const QDate date(y, m, d);
    // A day the month does not have, such as 2/30, gives nullopt rather than a shifted date.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

bool BillText::ambiguousOrder(const QString &text)
{
    // Only the two leading numbers are checked; whatever follows the year, such as a time, is
    // ignored.
    static const QRegularExpression slashed(QStringLiteral("^\\s*(\\d{1,2})[/.](\\d{1,2})[/.']\\s*(\\d{2,4})"));
    const QRegularExpressionMatch m = slashed.match(text);
    // Both parts must be at most 12 and unequal. With 3 and 4 the order is ambiguous; with 13 and
    // 4 one reading is forced, and with 4 and 4 both readings agree.
    return m.hasMatch() && m.captured(1).toInt() <= 12 && m.captured(2).toInt() <= 12
           && m.captured(1).toInt() != m.captured(2).toInt();
}

std::optional<QDateTime> BillText::parseDateTime(const QString &raw, DayOrder order, bool *timed)
{
    const QString text = raw.trimmed();
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})[-/.年](\\d{1,2})[-/.月](\\d{1,2})日?(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression compact(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:\\s*(\\d{2}):?(\\d{2}):?(\\d{2}))?$"));
    static const QRegularExpression slashed(QStringLiteral(
        "^(\\d{1,2})[/.](\\d{1,2})(?:[/.]|'\\s*)(\\d{2}|\\d{4})(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    std::optional<QDate> date;
    QRegularExpressionMatch m;
    // Year-first forms are tried before slashed ones; the compact form's time may be written with
    // or without colons.
    if ((m = iso.match(text)).hasMatch() || (m = compact.match(text)).hasMatch()) {
        date = makeDate(m.captured(1), m.captured(2).toInt(), m.captured(3).toInt());
    } else if ((m = slashed.match(text)).hasMatch()) {
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).toInt();
        const QString y = m.captured(3);
        // A part above 12 settles the order whatever was asked: a=13, b=5 is always day 13 of
        // month 5. When both parts are at most 12, only DayFirst reads the day first, so Unknown
        // reads the month first.
        bool dayFirst = order == DayOrder::DayFirst;
        if (a > 12)
            dayFirst = true;
        else if (b > 12)
            dayFirst = false;
        date = dayFirst ? makeDate(y, b, a) : makeDate(y, a, b);
    } else {
        return std::nullopt;
    }
    if (!date)
        return std::nullopt;
    // A date without a time is taken at midnight.
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        // Missing seconds read as 0. An impossible time such as 25:00 fails the whole text rather
        // than being dropped.
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    // timed is written only once a date has been read, so a failed parse leaves the caller's flag
    // unchanged.
    if (timed)
        *timed = !m.captured(4).isEmpty();
    return QDateTime(*date, time);
}

QString BillText::implausibleDate(const QDateTime &when, const QDate &today)
{
    if (!when.isValid())
        return QStringLiteral("没有日期");
    if (when.date() < QDate(1900, 1, 1))
        return QStringLiteral("日期早于 1900 年：%1").arg(when.date().toString(QStringLiteral("yyyy-MM-dd")));
    // The limit moves with today: a date exactly one year ahead still passes.
    if (when.date() > today.addYears(1))
        return QStringLiteral("日期在一年以后：%1").arg(when.date().toString(QStringLiteral("yyyy-MM-dd")));
    return QString();
}

} // namespace lumeno
