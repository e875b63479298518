/*
 * Turns an HTTP reply body into plain text. The bytes are decoded by the header's charset, else by
 * the page's own declaration, else as UTF-8. HTML is then stripped of its tags and reduced to
 * lines joined with CRLF.
 */
#include "core/online/PageText.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace lumeno {

namespace {

QString decode(const QByteArray &body, const QByteArray &contentType)
{
    static const QRegularExpression charsetRx(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_.:-]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The capture stops at a quote, semicolon or space, so charset="utf-8" yields utf-8.
    const QRegularExpressionMatch m = charsetRx.match(QString::fromLatin1(contentType));
    if (m.hasMatch()) {
        QStringDecoder byHeader(m.captured(1).toLatin1().constData());
        // An unknown charset name gives an invalid decoder and falls through to the page's own
        // declaration.
        if (byHeader.isValid())
            return byHeader.decode(body);
    }
    QStringDecoder byPage = QStringDecoder::decoderForHtml(body);
    if (byPage.isValid())
        return byPage.decode(body);
    return QString::fromUtf8(body);
}

} // namespace

QString PageText::FromReply(const QByteArray &body, const QByteArray &contentType)
{
    const QString text = decode(body, contentType);
    // With no Content-Type at all, an "<html" anywhere in the text marks the body as HTML.
    const bool html = contentType.toLower().contains("html")
                      || (contentType.isEmpty() && text.contains(QLatin1String("<html"), Qt::CaseInsensitive));
    return html ? FromHtml(text) : text;
}

QString PageText::FromHtml(const QString &html)
{
    static const QRegularExpression bodyRx(QStringLiteral("<body[^>]*>(.*)</body\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression dropRx(QStringLiteral("<(script|style|head)[^>]*>.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression spaceRx(QStringLiteral("\\s+"));
    static const QRegularExpression breakRx(QStringLiteral("<br\\s*/?>|</?(p|div|tr|li|h[1-6]|pre|table)(\\s[^>]*)?>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tagRx(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blankLinesRx(QStringLiteral(" *\n *"));
    static const QRegularExpression repeatedRx(QStringLiteral("\n{2,}"));

    const QRegularExpressionMatch body = bodyRx.match(html);
    // The capture is greedy and reaches the last </body>; without a body element the whole text is
    // used.
    QString t = body.hasMatch() ? body.captured(1) : html;
    // The \1 backreference makes each script, style or head block end at its own closing tag, and
    // the lazy .*? stops at the first such tag.
    t.remove(dropRx);
    // Whitespace, newlines included, collapses before the break tags become newlines, so only tags
    // produce line breaks.
    t.replace(spaceRx, QStringLiteral(" "));
    t.replace(breakRx, QStringLiteral("\n"));
    t.remove(tagRx);
    t.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    t.replace(QLatin1String("&lt;"), QLatin1String("<"));
    t.replace(QLatin1String("&gt;"), QLatin1String(">"));
    t.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // &amp; is replaced last, so "&amp;lt;" ends as the literal "&lt;" rather than "<".
    t.replace(QLatin1String("&amp;"), QLatin1String("&"));
    // Spaces around newlines go first, so lines made only of spaces also merge into a single
    // break.
    t.replace(blankLinesRx, QStringLiteral("\n"));
    t.replace(repeatedRx, QStringLiteral("\n"));
    t = t.trimmed();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

} // namespace lumeno
