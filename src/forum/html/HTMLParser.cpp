#include "forum/html/HTMLParser.h"

#include "forum/html/HTMLTree.h"
#include "forum/html/HTMLXPath.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <libxml/HTMLparser.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstring>
#include <mutex>

namespace {

constexpr char kUtf8[] = "UTF-8";
constexpr int kReadTimeoutMs = 60000;

void initLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

void ignoreGenericError(void *, const char *, ...)
{
}

void ignoreStructuredError(void *, xmlErrorPtr)
{
}

// libxml2 reports encoding and I/O trouble through the thread's global
// handlers whatever the parser options say; a page with bad bytes must not
// fill the console.
class QuietLibxml
{
public:
    QuietLibxml()
        : mGeneric(xmlGenericError)
        , mGenericContext(xmlGenericErrorContext)
        , mStructured(xmlStructuredError)
        , mStructuredContext(xmlStructuredErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
        xmlSetStructuredErrorFunc(nullptr, ignoreStructuredError);
    }
    ~QuietLibxml()
    {
        xmlSetGenericErrorFunc(mGenericContext, mGeneric);
        xmlSetStructuredErrorFunc(mStructuredContext, mStructured);
    }
    QuietLibxml(const QuietLibxml &) = delete;
    QuietLibxml &operator=(const QuietLibxml &) = delete;

private:
    xmlGenericErrorFunc mGeneric;
    void *mGenericContext;
    xmlStructuredErrorFunc mStructured;
    void *mStructuredContext;
};

// A large page of our own UTF-8 is read through this rather than handed
// over whole: libxml2 copies a page given to htmlReadMemory into a buffer of
// its own before it starts, where it takes these bytes a few kilobytes at a
// time and lets go of what it has parsed, so a page of megabytes is not held
// twice while its tree grows. Below this size the copy costs little and the
// whole read is a few percent faster.
constexpr qsizetype kReadInPiecesFrom = 1024 * 1024;

struct ByteReader
{
    const char *next;
    const char *end;

    static int read(void *context, char *buffer, int size)
    {
        auto *reader = static_cast<ByteReader *>(context);
        const int count = int(qMin<qsizetype>(size, reader->end - reader->next));
        std::memcpy(buffer, reader->next, size_t(count));
        reader->next += count;
        return count;
    }

    static int close(void *)
    {
        return 0;
    }
};

// `encoding` null: the bytes are UTF-8 that we made ourselves, valid by
// construction. libxml2 then reads them as they are (its own form) instead
// of passing them through a UTF-8 "conversion", and ignores the charset the
// page text still declares. (Read in pieces it must be told they are UTF-8;
// the document is the one it makes of the whole bytes without an encoding.)
xmlDocPtr parse(const QByteArray &data, const char *encoding)
{
    initLibxml();
    if (data.isEmpty())
        return nullptr;
    QuietLibxml quiet;
    const int size = int(qMin<qsizetype>(data.size(), INT_MAX));
    // Tolerant and quiet; pages never make libxml2 reach the network. Without
    // XML_PARSE_HUGE (HTML_PARSE_HUGE in later libxml2) the parse stops at 256
    // levels of nesting and drops the rest of the page. With it the depth is
    // bounded by the page's size only: every level costs at least three bytes
    // of markup and one node, and libxml2 builds, walks and frees the tree
    // without recursion.
    const int options = (encoding ? 0 : HTML_PARSE_IGNORE_ENC) | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING
        | HTML_PARSE_NONET | XML_PARSE_HUGE;
    // Whole, libxml2 goes by what the first bytes look like: a text that
    // starts with NULs reads as UTF-16 or UCS-4 (and mostly not at all). The
    // rare page that does is read whole, so that it reads the same.
    const xmlCharEncoding looks = size >= 4
        ? xmlDetectCharEncoding(reinterpret_cast<const unsigned char *>(data.constData()), 4)
        : XML_CHAR_ENCODING_NONE;
    const bool inPieces = !encoding && size >= kReadInPiecesFrom
        && (looks == XML_CHAR_ENCODING_NONE || looks == XML_CHAR_ENCODING_UTF8);
    auto read = [&](int recover) {
        if (!inPieces)
            return htmlReadMemory(data.constData(), size, "", encoding, options | recover);
        ByteReader reader{data.constData(), data.constData() + size};
        return htmlReadIO(ByteReader::read, ByteReader::close, &reader, "", kUtf8, options | recover);
    };
    xmlDocPtr doc = read(HTML_PARSE_RECOVER);
    if (!doc) {
        // One more try without recovery, as libxml2's plain parser reads it.
        doc = read(0);
    }
    return doc;
}

HTMLParser noData(HTMLParser::Error *error)
{
    if (error)
        *error = HTMLParser::Error{QStringLiteral("HTMLParserdomain"), 1};
    return HTMLParser();
}

std::optional<QByteArray> readUrl(const QUrl &url)
{
    if (!url.isValid())
        return std::nullopt;
    if (url.isLocalFile()) {
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
    // A synchronous read on the calling thread, with a manager of its own.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(kReadTimeoutMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::optional<QByteArray> bytes;
    if (reply->error() == QNetworkReply::NoError)
        bytes = reply->readAll();
    reply->deleteLater();
    return bytes;
}

} // namespace

HTMLParser::HTMLParser() = default;

HTMLParser HTMLParser::initWithData(const QByteArray &data, const char *encodingName, Error *error)
{
    if (data.isNull())
        return noData(error);
    HTMLParser parser;
    parser.mTree = HTMLTree::forDocument(parse(data, encodingName ? encodingName : kUtf8));
    return parser;
}

HTMLParser HTMLParser::initWithData(const QByteArray &data, const QString &encodingName, Error *error)
{
    if (encodingName.isNull())
        return initWithData(data, static_cast<const char *>(nullptr), error);
    return initWithData(data, encodingName.toLatin1().constData(), error);
}

HTMLParser HTMLParser::initWithData(const QByteArray &data, QStringConverter::Encoding encoding, Error *error)
{
    return initWithData(data, QStringConverter::nameForEncoding(encoding), error);
}

HTMLParser HTMLParser::initWithUtf8Data(const QByteArray &data, Error *error)
{
    return initWithData(data, kUtf8, error);
}

HTMLParser HTMLParser::initWithString(const QString &text, Error *error)
{
    if (text.isNull())
        return noData(error);
    return initWithUTF8Text(text.toUtf8(), error);
}

HTMLParser HTMLParser::initWithUTF8Text(const QByteArray &text, Error *error)
{
    if (text.isNull())
        return noData(error);
    HTMLParser parser;
    parser.mTree = HTMLTree::forDocument(parse(text, nullptr));
    return parser;
}

HTMLParser HTMLParser::initWithHTMLData(const QByteArray &data, Error *error)
{
    QString name = IANANameFromScanHTMLData(data);
    if (name.isNull())
        name = QStringLiteral("GBK");
    return initWithData(data, name, error);
}

HTMLParser HTMLParser::initWithGBKData(const QByteArray &data, Error *error)
{
    return initWithData(data, "GBK", error);
}

std::optional<HTMLParser> HTMLParser::initWithContentsOfURL(const QUrl &url, Error *error)
{
    const std::optional<QByteArray> bytes = readUrl(url);
    if (!bytes)
        return std::nullopt;
    return initWithData(*bytes, IANANameFromScanHTMLData(*bytes), error);
}

HTMLNode HTMLParser::doc() const
{
    if (!mTree)
        return HTMLNode();
    return HTMLNode(mTree, reinterpret_cast<xmlNodePtr>(mTree->document()));
}

HTMLNode HTMLParser::firstElementNamed(const char *name) const
{
    if (!mTree)
        return HTMLNode();
    xmlNodePtr root = reinterpret_cast<xmlNodePtr>(mTree->document());
    xmlNodePtr node = root->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE && node->name
            && std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0)
            return HTMLNode(mTree, node);
        if (node->children && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            continue;
        }
        while (node != root && !node->next)
            node = node->parent;
        if (node == root)
            break;
        node = node->next;
    }
    return HTMLNode();
}

HTMLNode HTMLParser::html() const
{
    return firstElementNamed("html");
}

HTMLNode HTMLParser::head() const
{
    return firstElementNamed("head");
}

HTMLNode HTMLParser::body() const
{
    return firstElementNamed("body");
}

std::optional<QList<HTMLNode>> HTMLParser::searchWithXPathQuery(const QString &query) const
{
    if (!mTree)
        return std::nullopt;
    const std::optional<std::vector<xmlNodePtr>> nodes = HTMLXPath::selectInDocument(mTree->document(), query);
    if (!nodes)
        return std::nullopt;
    QList<HTMLNode> list;
    list.reserve(qsizetype(nodes->size()));
    for (xmlNodePtr node : *nodes)
        list.append(HTMLNode(mTree, node));
    return list;
}

VTCharsetConvert::Encoding HTMLParser::defaultHTMLDecodeNSStringEncoding()
{
    return VTCharsetConvert::defaultHTMLDecodeNSStringEncoding();
}

QString HTMLParser::IANANameFromScanHTMLData(const QByteArray &data)
{
    return VTCharsetConvert::IANANameFromScanHTMLData(data);
}

const char *HTMLParser::defaultEnc()
{
    return kUtf8;
}
