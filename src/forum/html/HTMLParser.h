#pragma once

#include "forum/html/HTMLNode.h"
#include "foundation/VTCharsetConvert.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QUrl>

#include <memory>
#include <optional>

class HTMLTree;

// One parsed HTML page (libxml2's tolerant HTML parser: it recovers from
// broken markup, prints nothing and never touches the network).
//
// A parser is a small value that shares its document: copies see the same
// tree. The document lives while the parser or any HTMLNode taken from it
// lives, and is never parsed again. A parser without a document (no bytes,
// or bytes libxml2 could not read) answers null nodes.
class HTMLParser
{
public:
    struct Error
    {
        QString domain; // "HTMLParserdomain"
        int code = 0;   // 1: no data
    };

    HTMLParser(); // no document

    // The core: the bytes parsed in the named encoding (UTF-8 when none is
    // given). Null bytes set `error` (when given) and make a parser without
    // a document.
    static HTMLParser initWithData(const QByteArray &data, const char *encodingName, Error *error = nullptr);
    static HTMLParser initWithData(const QByteArray &data, const QString &encodingName, Error *error = nullptr);
    static HTMLParser initWithData(const QByteArray &data, QStringConverter::Encoding encoding,
                                   Error *error = nullptr);
    static HTMLParser initWithUtf8Data(const QByteArray &data, Error *error = nullptr);
    // The text as UTF-8; a null text is no data.
    static HTMLParser initWithString(const QString &text, Error *error = nullptr);
    // Text already in UTF-8 (a page we decoded): read as it is, whatever
    // charset the page still declares; the same document initWithString
    // makes of that text. Null bytes are no data.
    static HTMLParser initWithUTF8Text(const QByteArray &text, Error *error = nullptr);
    // Bytes in an unknown charset: the one the page declares, else GBK.
    static HTMLParser initWithHTMLData(const QByteArray &data, Error *error = nullptr);
    static HTMLParser initWithGBKData(const QByteArray &data, Error *error = nullptr);
    // The bytes at a file or web address (read synchronously), in the charset
    // the page declares; nullopt when they cannot be read.
    static std::optional<HTMLParser> initWithContentsOfURL(const QUrl &url, Error *error = nullptr);

    bool hasDocument() const { return mTree != nullptr; }
    // The document node; null without a document.
    HTMLNode doc() const;
    // The first element of that name, depth-first in document order; null
    // when there is none.
    HTMLNode html() const;
    HTMLNode head() const;
    HTMLNode body() const;
    // Every node the expression selects in the whole document, as XPath has
    // it, in document order; nullopt when it fails.
    std::optional<QList<HTMLNode>> searchWithXPathQuery(const QString &query) const;

    // ISO 8859-1: the reading in which raw bytes are searched for a charset.
    static VTCharsetConvert::Encoding defaultHTMLDecodeNSStringEncoding();
    // The charset the bytes declare, or null (VTCharsetConvert's rule).
    static QString IANANameFromScanHTMLData(const QByteArray &data);
    // "UTF-8".
    static const char *defaultEnc();

private:
    HTMLNode firstElementNamed(const char *name) const;

    std::shared_ptr<HTMLTree> mTree;
};
