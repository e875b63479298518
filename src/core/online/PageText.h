#pragma once
// The text a reader sees in a fetched page: plain text as sent, HTML as the body's text
// with its line breaks (<br>, paragraphs, blocks) and the source's own white space folded,
// as a browser shows it.

#include <QByteArray>
#include <QString>

namespace lumeno {

class PageText
{
public:
    // `contentType` is the reply's Content-Type header; its charset wins over the page's own.
    static QString FromReply(const QByteArray &body, const QByteArray &contentType);
    static QString FromHtml(const QString &html);
};

} // namespace lumeno
