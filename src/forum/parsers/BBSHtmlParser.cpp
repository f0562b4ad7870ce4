/*
 * Turns page bytes or text into a parsed document, completes the links found in it and rewrites
 * post bodies for display. The load methods decode the source, and keepDocument() stores the
 * result if it has a body; the document and the cancel flag are shared under mLock. Relative links
 * are resolved against mPageUrl. handleContentNode() changes the tree in place, pictures first and
 * then videos, and the video look-ups of one parser share a single count and clock, however many
 * posts it handles.
 */
#include "forum/parsers/BBSHtmlParser.h"

#include "forum/model/Settings.h"
#include "forum/parsers/BBSVideoLookup.h"
#include "foundation/IcuRegex.h"
#include "foundation/NSStringFilter.h"
#include "foundation/Utility.h"
#include "foundation/VTCharsetConvert.h"

#include "foundation/NSDictionaryEX.h"

#include <QMutexLocker>
#include <QUrl>
#include <QUrlQuery>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

bool isTrimSpace(QChar c)
{
    // Whitespace and line breaks, as the platform's trimming set has them.
    return c.isSpace() || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

// Cuts at both ends only; blanks inside the link stay. A link of nothing but blanks ends up empty,
// which the callers test for.
QString trimmedLink(const QString &link)
{
    qsizetype begin = 0;
    qsizetype end = link.size();
    while (begin < end && isTrimSpace(link.at(begin)))
        ++begin;
    while (end > begin && isTrimSpace(link.at(end - 1)))
        --end;
    return link.mid(begin, end - begin);
}

// The page address read as a URL: first percent-escaped in UTF-8, so that
// addresses holding Chinese characters or blanks parse.
QUrl escapedUrl(const QString &address)
{
    // A null answer means that the address couldn't be escaped; it is then read as it stands
    // rather than given up.
    QString escaped = VTCharsetConvert::encodeStringFromUTF8URLString(address);
    if (escaped.isNull())
        escaped = address;
    return QUrl(escaped);
}

// The path as the address means it (escapes decoded, as they were added
// above).
QString decodedPath(const QUrl &url)
{
    return url.path(QUrl::FullyDecoded);
}

// "/a/b.shtml" → ["/", "a", "b.shtml"]: the root counts as a component.
QStringList pathComponents(const QString &path)
{
    QStringList parts;
    if (path.isEmpty())
        return parts;
    if (path.startsWith(QLatin1Char('/')))
        parts << QStringLiteral("/");
    // Empty pieces are skipped, so "/a//b/" gives "/", "a", "b". A closing slash is lost this way,
    // which is why callers look for it in the address itself.
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts << pieces;
    return parts;
}

// The way back from pathComponents(). The root already is a slash, so no second one is put after
// it: "/", "a", "b" gives "/a/b".
QString joinComponents(const QStringList &parts)
{
    if (parts.isEmpty())
        return QString();
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part == QLatin1String("/")) {
            if (!out.endsWith(QLatin1Char('/')))
                out += QLatin1Char('/');
            continue;
        }
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('/')))
            out += QLatin1Char('/');
        out += part;
    }
    return out;
}

QString hostRoot(const QUrl &url)
{
    QString root = QStringLiteral("http://") + url.host();
    if (url.port() != -1 && url.port() != 80)
        root += QLatin1Char(':') + QString::number(url.port());
    return root;
}

// The address of `link` as a path component after `parts` (the directory).
QString appendComponent(const QUrl &url, QStringList parts, const QString &link)
{
    // An empty directory becomes "/", so that host and link don't run together. For "/", "a" and
    // the link "c.html" the result is the host root followed by "/a/c.html".
    QString path = joinComponents(parts);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return hostRoot(url) + path + link;
}

// A "../" link: every "../" dropped, the rest put two components above the
// end of `parts` (the page's path).
QString appendAboveParent(const QUrl &url, QStringList parts, const QString &link)
{
    // For the page path "/a/b/p.html" and the link "../c.html", the parts are "/", "a", "b",
    // "p.html". Cutting two leaves "/a", and the result ends in "/a/c.html". A path with fewer
    // than two parts leads to the host root.
    QString rest = link;
    rest.remove(QStringLiteral("../"));
    if (parts.size() >= 2)
        parts.resize(parts.size() - 2);
    else
        parts.clear();
    return appendComponent(url, parts, rest);
}

// Text without a "%" is returned untouched, and text that the decoder answers with null keeps its
// escapes.
QString percentDecodedWhenEscaped(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    const QString decoded = VTCharsetConvert::stringFromUTF8URLdecode(text);
    return decoded.isNull() ? text : decoded;
}

} // namespace

BBSHtmlParser::BBSHtmlParser() = default;

BBSHtmlParser::~BBSHtmlParser()
{
    QMutexLocker locker(&mLock);
    bCancel = true;
    mPageUrl.clear();
    mDocument = HTMLParser();
}

// ---- creation ----

namespace {

// Whether the bytes can't be UTF-8 under any reading: a continuation byte
// where a character should start, or a lead byte not followed by its
// continuation. GBK pages show this at their first Chinese character.
bool isSurelyNotUtf8(const QByteArray &data)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const auto *end = p + data.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // A UTF-8 lead byte lies between 0xC2 and 0xF4: 0x80 to 0xBF are continuation bytes, 0xC0
        // and 0xC1 could only start overlong forms, and anything above 0xF4 would pass U+10FFFF.
        if (c < 0xC2 || c > 0xF4)
            return true;
        // The lead byte tells the length. In the GBK pair D6 D0, D6 asks for one continuation
        // byte, but D0 masked with 0xC0 is 0xC0 and not 0x80, so the page can't be UTF-8.
        const int length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        for (int i = 1; i < length; ++i) {
            if (p + i >= end)
                return false; // cut short: leave it to the full reading
            if ((p[i] & 0xC0) != 0x80)
                return true;
        }
        p += length;
    }
    // False means no more than that the shape fits. Overlong three-byte forms and surrogates
    // aren't told apart here; they are left to the decoder.
    return false;
}

// The charset to read a page in when no decoder accepts it: the one it
// declares, where the GB 2312 names mean GBK as browsers read them (pages
// that say gb2312 are written in GBK); GBK when it declares none.
QString lenientCharset(const QByteArray &data)
{
    const QString declared = VTCharsetConvert::IANANameFromScanHTMLData(data);
    if (declared.isNull() || declared.startsWith(QLatin1String("gb2312"), Qt::CaseInsensitive)
        || declared.compare(QLatin1String("gb_2312-80"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("GBK");
    return declared;
}

} // namespace

// Tries up to two readings and returns with the first that works: a strict decoding, then one that
// replaces what it can't read. Null data gives false, while empty data goes on to the decoders.
bool BBSHtmlParser::loadGBKData(QByteArray data)
{
    if (data.isNull())
        return false;
    // Bytes that can't be UTF-8 skip the UTF-8 reading of the page order,
    // and are decoded straight to the UTF-8 the HTML parser reads. Their
    // bytes go before the tree is built: a page of megabytes would
    // otherwise be held as bytes, as UTF-8 and as a tree at once.
    if (isSurelyNotUtf8(data)) {
        const QByteArray text = VTCharsetConvert::UTF8DataFromNonUTF8PageData(data);
        if (!text.isNull()) {
            // Gives up this function's share of the bytes. QByteArray shares its data, so the
            // memory is freed at this point only if the caller holds no copy of its own.
            data = QByteArray();
            return initWithUTF8Text(text);
        }
    } else if (const QString text = VTCharsetConvert::stringFromHTMLPageData(data); !text.isNull()) {
        return loadHTMLString(text);
    }
    // No decoder takes the whole page: read what is there rather than
    // nothing, so the rows and floors before a cut still show.
    mReadLossily = true;
    return loadHTMLString(VTCharsetConvert::UTF8FromDataReplacingInvalid(data, lenientCharset(data)));
}

bool BBSHtmlParser::loadHTMLData(const QByteArray &data)
{
    return initWithHTML(data);
}

bool BBSHtmlParser::loadHTMLString(const QString &text)
{
    return initWithHTML(text);
}

QByteArray BBSHtmlParser::filtSourceData(const QByteArray &data)
{
    return data;
}

QString BBSHtmlParser::filtSourceString(const QString &text)
{
    return text;
}

// True tells that there was something to parse, not that a document came of it. That is told by
// htmlReadly(), which also stays true for an earlier page that a failed load left in place.
bool BBSHtmlParser::initWithHTML(const QByteArray &data)
{
    if (data.isNull())
        return false;
    HTMLParser::Error error;
    // keepDocument() takes zero as success, so the code is set before the parser gets the pointer.
    error.code = 0;
    keepDocument(HTMLParser::initWithHTMLData(filtSourceData(data), &error), error);
    return true;
}

// For text already decoded to UTF-8. It goes to the parser directly and passes through neither
// filtSourceData() nor filtSourceString().
bool BBSHtmlParser::initWithUTF8Text(const QByteArray &text)
{
    if (text.isNull())
        return false;
    HTMLParser::Error error;
    error.code = 0;
    keepDocument(HTMLParser::initWithUTF8Text(text, &error), error);
    return true;
}

bool BBSHtmlParser::initWithHTML(const QString &text)
{
    if (text.isNull())
        return false;
    HTMLParser::Error error;
    error.code = 0;
    const QString source = filtSourceString(text);
    // A filter can refuse a page by returning null; an empty text still goes on to the parser.
    if (source.isNull())
        return false;
    keepDocument(HTMLParser::initWithString(source, &error), error);
    return true;
}

void BBSHtmlParser::keepDocument(const HTMLParser &parser, const HTMLParser::Error &error)
{
    // All three must hold. A parse that gave an error, no document or no body is dropped without a
    // word, and the document held before stays.
    if (error.code == 0 && parser.hasDocument() && !parser.body().isNull())
        setMHTMLParser(parser);
}

// ---- document and page state ----

HTMLParser BBSHtmlParser::mHTMLParser() const
{
    // The returned value is built before the locker goes out of scope, so the copy itself is made
    // under the lock.
    QMutexLocker locker(&mLock);
    return mDocument;
}

void BBSHtmlParser::setMHTMLParser(const HTMLParser &parser)
{
    QMutexLocker locker(&mLock);
    mDocument = parser;
}

bool BBSHtmlParser::htmlReadly() const
{
    QMutexLocker locker(&mLock);
    return mDocument.hasDocument();
}

// Only raises a flag; work stops where the running code asks isCancel(). The flag stays up until
// startParser() lowers it, so that call has to come before a new run.
void BBSHtmlParser::cancelParser()
{
    QMutexLocker locker(&mLock);
    bCancel = true;
}

bool BBSHtmlParser::isCancel() const
{
    QMutexLocker locker(&mLock);
    return bCancel;
}

void BBSHtmlParser::startParser()
{
    QMutexLocker locker(&mLock);
    bCancel = false;
}

void BBSHtmlParser::clearCache() {}

// ---- links and values ----

QString BBSHtmlParser::BaseURLString() const
{
    // Scheme and host alone, without a closing slash, so the caller's link must bring its own. A
    // null page address gives null, which the callers pass on.
    if (mPageUrl.isNull())
        return QString();
    return QStringLiteral("http://") + escapedUrl(mPageUrl).host();
}

QString BBSHtmlParser::BaseRelateString() const
{
    if (mPageUrl.isNull())
        return QString();
    const QUrl url = escapedUrl(mPageUrl);
    return hostRoot(url) + decodedPath(url);
}

QString BBSHtmlParser::addURLPath(const QString &link) const
{
    if (link.isNull())
        return QString();
    const QString trimmed = trimmedLink(link);
    if (trimmed.startsWith(QLatin1String("http")))
        return trimmed;
    if (mPageUrl.isNull())
        return QString();
    QString out = QStringLiteral("http://") + escapedUrl(mPageUrl).host();
    if (!trimmed.startsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out + trimmed;
}

QString BBSHtmlParser::addRelateURLPath(const QString &link) const
{
    if (link.isNull() || link.startsWith(QLatin1String("http")))
        return link;
    const QString base = BaseRelateString();
    if (base.isNull())
        return QString();
    return base + link;
}

// Resolves a link against the page's directory. The cases are tried in order, and each later one
// relies on the earlier ones having returned. Null stands for an empty link or, where the page
// address is needed, for a missing one.
QString BBSHtmlParser::addURLAllPath(const QString &link) const
{
    if (link.isEmpty())
        return QString();
    const QString trimmed = trimmedLink(link);
    if (trimmed.isEmpty())
        return QString();
    if (trimmed.startsWith(QLatin1String("http://")))
        return link;
    if (trimmed.startsWith(QLatin1Char('/'))) {
        const QString base = BaseURLString();
        return base.isNull() ? QString() : base + trimmed;
    }
    if (mPageUrl.isNull())
        return QString();
    const QUrl url = escapedUrl(mPageUrl);
    QStringList parts = pathComponents(decodedPath(url));
    if (trimmed.startsWith(QLatin1String("../")))
        return appendAboveParent(url, parts, trimmed);
    // An address that ends in a slash is itself the directory. pathComponents() drops that slash,
    // so without this case removeLast() below would cut the directory's own name.
    if (mPageUrl.endsWith(QLatin1Char('/')))
        return mPageUrl + trimmed;
    if (trimmed.startsWith(QLatin1Char('?')))
        return mPageUrl + trimmed;
    // The last component is the page's file: for "/a/b.html" the directory "/a" remains, and
    // "c.html" becomes "/a/c.html".
    if (!parts.isEmpty())
        parts.removeLast();
    // The page's path was decoded on the way here, so the link's escapes are decoded as well;
    // otherwise the result would mix both forms.
    return percentDecodedWhenEscaped(appendComponent(url, parts, trimmed));
}

// Resolves like addURLAllPath(), but against the given base and without touching the parser's page
// address. The two differ in what happens to a query and in a base without a path.
QString BBSHtmlParser::AddAllURLStr(const QString &base, const QString &link)
{
    if (link.isEmpty())
        return QString();
    const QString trimmed = trimmedLink(link);
    if (trimmed.isEmpty())
        return QString();
    if (trimmed.startsWith(QLatin1String("http://")))
        return link;
    if (base.isNull())
        return QString();
    const QUrl url = escapedUrl(base);
    if (trimmed.startsWith(QLatin1Char('/')))
        return QStringLiteral("http://") + url.host() + trimmed;
    QStringList parts = pathComponents(decodedPath(url));
    if (trimmed.startsWith(QLatin1String("../")))
        return appendAboveParent(url, parts, trimmed);
    if (base.endsWith(QLatin1Char('/')))
        return base + trimmed;
    if (parts.isEmpty())
        return QString();
    parts.removeLast();
    QString out = appendComponent(url, parts, trimmed);
    if (url.hasQuery())
        out += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
    return percentDecodedWhenEscaped(out);
}

// Cuts at the first "?", so a fragment behind it goes too. An address without one comes back
// unchanged.
QString BBSHtmlParser::filterURLQury(const QString &url)
{
    const qsizetype at = url.indexOf(QLatin1Char('?'));
    return at < 0 ? url : url.left(at);
}

// Reads the first run of digits and ignores what stands around it: "a12b3" gives 12. Null and text
// without digits both give 0, so a caller can't tell them from a real zero.
quint64 BBSHtmlParser::scanUint64String(const QString &text)
{
    if (text.isNull())
        return 0;
    const QString cleaned = NSStringFilter::filterControlString(text);
    qsizetype i = 0;
    while (i < cleaned.size() && !(cleaned.at(i) >= QLatin1Char('0') && cleaned.at(i) <= QLatin1Char('9')))
        ++i;
    // The ceiling is that of the signed type, although the result is unsigned, so the value can be
    // stored in a qint64 without turning negative.
    constexpr quint64 kMax = quint64(std::numeric_limits<qint64>::max());
    quint64 value = 0;
    for (; i < cleaned.size(); ++i) {
        const QChar c = cleaned.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        const quint64 digit = quint64(c.unicode() - '0');
        // Tested before the multiplication so that it can't wrap. At 922337203685477580 a next
        // digit of 7 still fits and gives kMax exactly; with 8 the limit is 922337203685477579, so
        // the reading stops and returns kMax.
        if (value > (kMax - digit) / 10)
            return kMax;
        value = value * 10 + digit;
    }
    return value;
}

// Null input and a failed encoding both give an empty text that isn't null, so the result can be
// joined into an address unchecked. It uses the GB 2312 encoder, where urlEncodeValue() escapes
// the UTF-8 bytes.
QString BBSHtmlParser::AddPercentString(const QString &text)
{
    if (text.isNull())
        return QStringLiteral("");
    const QString escaped = VTCharsetConvert::encodeStringFromGB2312URLString(text);
    return escaped.isNull() ? QStringLiteral("") : escaped;
}

// Escapes everything but letters, digits and "-._~", so "a&b" becomes "a%26b" and can stand as a
// single form value. Null stays null here, unlike in AddPercentString().
QString BBSHtmlParser::urlEncodeValue(const QString &text)
{
    if (text.isNull())
        return QString();
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// ---- post body rewriting: pictures ----

QStringList BBSHtmlParser::imgAttributes() const
{
    // The order is one of preference: handleImgNode() takes the first name that the picture
    // carries and looks no further, even if that attribute is empty.
    return {QStringLiteral("src"), QStringLiteral("SRC")};
}

// No address counts as a smiley here, so with pictures off each image of the body is put behind a
// link.
bool BBSHtmlParser::isEmotionPhoto(const QString &address) const
{
    Q_UNUSED(address);
    return false;
}

// A negative mLoadImage means that nothing was fixed for this parser, and the settings are asked
// at each call. Zero or one is a fixed answer. Without a settings object pictures are shown.
bool BBSHtmlParser::loadImage() const
{
    if (mLoadImage >= 0)
        return mLoadImage != 0;
    Settings *settings = Settings::defaultSetting();
    return settings ? settings->loadImage() : true;
}

void BBSHtmlParser::setLoadImage(bool on)
{
    mLoadImage = on ? 1 : 0;
}

namespace {

// The value of the first attribute whose whole name equals `name` without
// regard to case; null when there is none.
QString attributeNoCase(xmlNodePtr element, const QString &name)
{
    const QByteArray wanted = name.toUtf8();
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        if (!attr->name || qstricmp(reinterpret_cast<const char *>(attr->name), wanted.constData()) != 0)
            continue;
        xmlChar *value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
        // An attribute without content gives an empty text that isn't null, so that callers can
        // tell it from a missing attribute.
        if (!value)
            return QStringLiteral("");
        const QString out = QString::fromUtf8(reinterpret_cast<const char *>(value));
        // xmlNodeGetContent() returns an allocated copy that belongs to the caller; it is freed
        // once the QString has been made from it.
        xmlFree(value);
        return out;
    }
    return QString();
}

// The elements of that name below `parent`, in document order.
void collectElements(xmlNodePtr parent, const char *name, std::vector<xmlNodePtr> &out)
{
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (child->name && qstricmp(reinterpret_cast<const char *>(child->name), name) == 0)
            out.push_back(child);
        collectElements(child, name, out);
    }
}

} // namespace

void BBSHtmlParser::handleImgNode(const HTMLNode &node)
{
    if (node.isNull())
        return;
    // The pictures are collected before anything is changed, because the loop below inserts
    // siblings into the same tree.
    std::vector<xmlNodePtr> images;
    collectElements(node.htmlNode(), "img", images);
    if (images.empty())
        return;
    const QStringList preferred = imgAttributes();
    const bool picturesOn = loadImage();
    for (xmlNodePtr element : images) {
        HTMLNode image(element);
        QString address;
        for (const QString &name : preferred) {
            const QString value = attributeNoCase(element, name);
            if (!value.isNull()) {
                address = value;
                break;
            }
        }
        // Smileys are told by the plain "src", even when a preferred attribute supplies the final
        // address. Both have to be read before the next step wipes the attributes.
        QString oldAddress = attributeNoCase(element, QStringLiteral("src"));
        const bool smiley = isEmotionPhoto(oldAddress);
        // Sizes, styles and script handlers that the post gave the picture go with the rest; just
        // the address is put back.
        image.removeAllAttribute();
        if (!address.isEmpty())
            oldAddress = address;
        // A picture without any preferred attribute keeps its plain address,
        // or it would show nothing at all.
        if (!oldAddress.isEmpty())
            image.addAttribute(QStringLiteral("src"), oldAddress);
        if (smiley || picturesOn)
            continue;
        // With pictures off the address moves to "original", which a browser doesn't load. The
        // image and the link share a fresh identifier, as "id" on the one and at the end of "href"
        // on the other, so that a click can be matched to its picture.
        image.removeAttributeForName(QStringLiteral("src"));
        image.addAttribute(QStringLiteral("original"), oldAddress.isNull() ? QStringLiteral("") : oldAddress);
        const QString identifier = Utility::UUID();
        image.addAttribute(QStringLiteral("id"), identifier);
        HTMLNode link(QStringLiteral("a"), QStringLiteral("图片设置不下载，请点击查看"));
        link.addAttribute(QStringLiteral("class"), QStringLiteral("append"));
        link.addAttribute(QStringLiteral("href"), QStringLiteral("http://showimg/%1").arg(identifier));
        link.addAttribute(QStringLiteral("onclick"), QStringLiteral("displayImage(this);"));
        // The link goes in front of the image, which stays in the tree and keeps its address for
        // later.
        image.addPrevSibling(link);
    }
}

void BBSHtmlParser::handleContentNode(const HTMLNode &node)
{
    handleImgNode(node);
    handleVideoNode(node);
}

// Puts a video in front of the player element, which itself stays. A null address means that a
// pass found nothing, so callers may hand their result over unchecked; an empty one that isn't
// null still adds a video.
void BBSHtmlParser::addNode(const HTMLNode &node, const QString &videoURL)
{
    if (node.isNull() || videoURL.isNull())
        return;
    HTMLNode video(QStringLiteral("video"));
    video.addAttribute(QStringLiteral("src"), videoURL);
    HTMLNode(node).addPrevSibling(video);
}

QString BBSHtmlParser::extendYouTubeSupportInHtml(const QString &html)
{
    static const IcuRegex player(QStringLiteral("<object.*src.*/v/(.*?)['|\"].*object\\s*>"),
                                 IcuRegex::CaseInsensitive);
    if (html.isEmpty())
        return html;
    const QList<IcuRegex::Match> matches = player.matchAll(html);
    if (matches.isEmpty())
        return html;
    const QString embedRoot = BBSVideoLookup::shared()->sites().firstEmbedHost;
    QString out;
    qsizetype from = 0;
    // Copies the text between the matches and puts a frame in place of each match. "from" marks
    // the end of the last one, so the tail behind it is added after the loop.
    for (const IcuRegex::Match &match : matches) {
        out += html.mid(from, match.capturedStart(0) - from);
        out +=
            QStringLiteral("<iframe src=\"http://%1/embed/%2\" frameborder=\"0\" allowfullscreen></iframe>")
                .arg(embedRoot, match.captured(1));
        from = match.capturedEnd(0);
    }
    out += html.mid(from);
    return out;
}

// ---- video sites ----

std::shared_ptr<BBSVideoLookup> BBSHtmlParser::videoLookup() const
{
    // A look-up given to this parser wins over the shared one.
    return mVideoLookup ? mVideoLookup : BBSVideoLookup::shared();
}

void BBSHtmlParser::setVideoLookup(std::shared_ptr<BBSVideoLookup> lookup)
{
    mVideoLookup = std::move(lookup);
}

// Reads the current picture setting and look-up and fixes them in this parser. Called before the
// bodies are rewritten, it makes them all follow the same values, even if the settings change
// meanwhile.
void BBSHtmlParser::takeSettings()
{
    setLoadImage(loadImage());
    setVideoLookup(videoLookup());
}

QString BBSHtmlParser::UK_VideoIDSFromURL(const QString &address) const
{
    if (address.isNull())
        return QString();
    // One pattern for two forms: "sid/Ab1/v.swf" fills group 1 and "id_Ab1.html" fills group 2,
    // both with "Ab1". The group of the form that didn't match is expected to be null, hence the
    // two tests.
    static const IcuRegex idForm(QStringLiteral("sid/(\\S+)/|id_(\\S+).html"));
    const IcuRegex::Match match = idForm.match(address);
    if (match.hasMatch()) {
        const QString first = match.captured(1);
        if (!first.isNull())
            return first;
        const QString second = match.captured(2);
        if (!second.isNull())
            return second;
    }
    // The last form to be tried, a player parameter: "VideoIDS=Ab1&" gives "Ab1". The closing "&"
    // is required.
    static const IcuRegex idsForm(QStringLiteral("VideoIDS=([a-z|A-Z|0-9]+)&"));
    const QString ids = idsForm.capture(address, 1);
    if (!ids.isNull())
        return ids;
    qWarning("UK_VideoIDS Failed!, %s", qUtf8Printable(address));
    return QString();
}

QString BBSHtmlParser::UK_GetRealM3U8URL(const QString &videoId) const
{
    if (videoId.isNull())
        return QString();
    return QStringLiteral("http://%1/player/getRealM3U8/vid/%2/type/video.m3u8")
        .arg(videoLookup()->sites().firstPlayerHost, videoId);
}

// Null passes through: an address without an identifier gives a null play list address, which
// addNode() ignores.
QString BBSHtmlParser::UK_GetRealM3U8URLFromURL(const QString &address) const
{
    const QString id = UK_VideoIDSFromURL(address);
    if (id.isNull())
        return QString();
    return UK_GetRealM3U8URL(id);
}

// ---- post body rewriting: videos ----

namespace {

// A query that fails and one that finds nothing both give an empty list, so the passes can loop
// over the result unchecked.
QList<HTMLNode> select(const HTMLNode &node, const QString &xpath)
{
    const std::optional<QList<HTMLNode>> nodes = node.nodesForXPath(xpath);
    return nodes ? *nodes : QList<HTMLNode>();
}

// A configured word as an XPath string literal; null when it can't be one
// (empty, or holding a quote), so the pass selects nothing.
QString xpathWord(const QString &word)
{
    // XPath 1.0 has no way to escape a quote inside a literal, so a word that holds one can't be
    // written into the expression.
    if (word.isEmpty() || word.contains(QLatin1Char('\'')) || word.contains(QLatin1Char('"')))
        return QString();
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

// Elements of class "video" whose src holds the word, and (when given) the
// other elements the extra expression selects, in document order.
QList<HTMLNode> classVideoPlayers(const HTMLNode &node, const QString &word, const QString &extra = QString())
{
    QStringList parts;
    const QString literal = xpathWord(word);
    if (!literal.isNull())
        parts << QStringLiteral("//*[@class='video' and contains(@src,%1)]").arg(literal);
    if (!extra.isEmpty())
        parts << extra;
    if (parts.isEmpty())
        return {};
    // Joined with the union operator, the two conditions make a single query. An element that
    // meets both is returned once and doesn't get two videos.
    return select(node, parts.join(QStringLiteral(" | ")));
}

// The patterns are tried in the given order and the first non-empty group 1 wins, so narrow
// patterns belong before wide ones.
QString firstCapture(const QString &text, std::initializer_list<const char *> patterns)
{
    for (const char *pattern : patterns) {
        const QString value = IcuRegex(QString::fromLatin1(pattern)).capture(text, 1);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QUrl lookupUrl(const QString &host, const QString &path, const QList<std::pair<QString, QString>> &query = {})
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPath(path);
    // QUrlQuery takes its input as already escaped and leaves a "+" alone, so names and values are
    // escaped beforehand: "a+b&c" is sent as "a%2Bb%26c".
    if (!query.isEmpty()) {
        QUrlQuery items;
        for (const auto &item : query)
            items.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(item.first)),
                               QString::fromLatin1(QUrl::toPercentEncoding(item.second)));
        url.setQuery(items);
    }
    return url;
}

using VideoFetch = std::function<QByteArray(const QUrl &)>;

// An empty body gives an invalid variant. isMap() refuses that, so one test by the caller covers
// both a failed look-up and an answer of another shape.
QVariant fetchJSON(const VideoFetch &fetch, const QUrl &url)
{
    const QByteArray body = fetch(url);
    if (body.isEmpty())
        return QVariant();
    return Utility::ParserJSONString(QString::fromUtf8(body));
}

QString fetchText(const VideoFetch &fetch, const QUrl &url)
{
    const QByteArray body = fetch(url);
    if (body.isNull())
        return QString();
    return QString::fromUtf8(body);
}

bool isMap(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantMap ||
           value.metaType().id() == QMetaType::QVariantHash;
}

QVariantMap toMap(const QVariant &value)
{
    return value.toMap();
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}

// A plain value used as text: a text or a number.
QString plainText(const QVariant &value)
{
    // Identifiers and status codes may arrive as a number or as text: 406 and "406" both give
    // "406". Lists, maps and booleans give null, which the callers treat as missing.
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return QString();
    }
}

// What a body holds that the video passes look for, found in one walk so
// that the passes (each a search of the whole body) run only where they can
// find something. Each flag is a superset of what its passes select.
struct VideoCandidates
{
    bool scriptPlayer = false; // a script mentioning jwplayer
    bool mp4 = false;          // a src or href holding ".mp4"
    bool sitePlayer = false;   // class "video", an embed, or a name="src" parameter

    // Walks the whole subtree and turns flags from false to true, never back. A flag set
    // needlessly costs one search; a flag missed would leave a player without its video, so these
    // tests have to stay at least as wide as the XPath expressions of the passes.
    void scan(xmlNodePtr parent)
    {
        for (xmlNodePtr child = parent->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const char *name = reinterpret_cast<const char *>(child->name);
            if (name && qstricmp(name, "script") == 0) {
                for (xmlNodePtr text = child->children; text && !scriptPlayer; text = text->next) {
                    if (text->content &&
                        std::strstr(reinterpret_cast<const char *>(text->content), "jwplayer"))
                        scriptPlayer = true;
                }
            }
            if (name && qstricmp(name, "embed") == 0)
                sitePlayer = true;
            for (xmlAttrPtr attr = child->properties; attr; attr = attr->next) {
                const char *attrName = reinterpret_cast<const char *>(attr->name);
                if (!attrName)
                    continue;
                const bool isClass = std::strcmp(attrName, "class") == 0;
                const bool isName = std::strcmp(attrName, "name") == 0;
                const bool isLink = std::strcmp(attrName, "src") == 0 || std::strcmp(attrName, "href") == 0;
                // Other attributes are passed over before their value is fetched, since the fetch
                // below allocates a copy each time.
                if (!isClass && !isName && !isLink)
                    continue;
                xmlChar *value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
                if (!value)
                    continue;
                const char *text = reinterpret_cast<const char *>(value);
                if (isClass && std::strcmp(text, "video") == 0)
                    sitePlayer = true;
                else if (isName && std::strcmp(text, "src") == 0)
                    sitePlayer = true;
                else if (isLink && std::strstr(text, ".mp4"))
                    mp4 = true;
                xmlFree(value);
            }
            scan(child);
        }
    }
};

} // namespace

// Guards each request with three limits: the address must be one the look-up accepts, and neither
// the count nor the total time may be used up. A refusal gives empty bytes, which the passes read
// as no answer, and they go on with the next player.
QByteArray BBSHtmlParser::budgetedVideoLookup(const BBSVideoLookup &lookup, const QUrl &url)
{
    if (!lookup.isLookupAddress(url) || mVideoLookups >= kMaxVideoLookups)
        return QByteArray();
    // The clock starts with the first look-up, so the time for loading and parsing the page isn't
    // charged. From then on it runs through, and the work between two look-ups counts as well.
    if (!mVideoLookupClock.isValid())
        mVideoLookupClock.start();
    const qint64 left = kVideoLookupBudgetMs - mVideoLookupClock.elapsed();
    if (left <= 0)
        return QByteArray();
    // Counted before the request is made, so a look-up that fails uses up its place too.
    ++mVideoLookups;
    // The time left becomes the limit of this one request, so that a slow site can't stretch the
    // total much beyond the budget.
    return lookup.fetch(url, int(left));
}

// Runs one pass per kind of player, each adding videos in front of the elements it recognises and
// leaving those in place. An element that several passes recognise gets a video from each. The
// look-up passes wait for their answers, so a call can last about as long as the time budget
// allows.
void BBSHtmlParser::handleVideoNode(const HTMLNode &node)
{
    if (node.isNull())
        return;
    VideoCandidates candidates;
    candidates.scan(node.htmlNode());
    if (!candidates.scriptPlayer && !candidates.mp4 && !candidates.sitePlayer)
        return;
    // The shared pointer is kept until the end: "lookup", "sites" and the fetch function all refer
    // into the object, and setVideoLookup() could otherwise release it midway.
    const std::shared_ptr<BBSVideoLookup> lookupShared = videoLookup();
    const BBSVideoLookup &lookup = *lookupShared;
    const BBSVideoLookup::Sites &sites = lookup.sites();
    const VideoFetch fetch = [this, &lookup](const QUrl &url) { return budgetedVideoLookup(lookup, url); };
    const QString srcName = QStringLiteral("src");

    // 1. Script players naming an MP4 file.
    static const IcuRegex scriptFile(QStringLiteral("file:\"(.*.mp4)\","));
    const QList<HTMLNode> scripts =
        candidates.scriptPlayer ? select(node, QStringLiteral("//script[contains(text(),'jwplayer')]"))
                                : QList<HTMLNode>();
    for (HTMLNode script : scripts) {
        const QString file = scriptFile.capture(script.contents(), 1);
        if (file.isEmpty())
            continue;
        HTMLNode source(QStringLiteral("source"));
        source.addAttribute(srcName, file);
        source.addAttribute(QStringLiteral("type"), QStringLiteral("video/mp4"));
        HTMLNode video(QStringLiteral("video"));
        video.addChild(source);
        script.addPrevSibling(video);
    }

    // 2. Plain MP4 files (read from src only).
    static const IcuRegex httpMp4(QStringLiteral("http:(.*.mp4)"));
    static const IcuRegex httpsMp4(QStringLiteral("https:(.*.mp4)"));
    const QList<HTMLNode> files =
        candidates.mp4 ? select(node, QStringLiteral("//*[contains(@src,'.mp4') or contains(@href,'.mp4')]"))
                       : QList<HTMLNode>();
    for (const HTMLNode &element : files) {
        const QString tag = element.tagName().toLower();
        // Elements that already play by themselves are left out. This includes the "source" added
        // by the first pass, which would otherwise get a second video.
        if (tag == QLatin1String("video") || tag == QLatin1String("source"))
            continue;
        const QString src = element.getAttributeNamed(srcName);
        QString address = httpMp4.capture(src, 0);
        if (address.isEmpty())
            address = httpsMp4.capture(src, 0);
        if (!address.isEmpty())
            addNode(element, address);
    }

    // The passes below select by class "video", by an embed or by name "src", and sitePlayer
    // stands for all three.
    if (!candidates.sitePlayer)
        return;

    // 3. First site: players and player parameters; the play list needs no look-up.
    {
        const QString domain = xpathWord(sites.firstDomain);
        const QString params = domain.isNull()
                                   ? QString()
                                   : QStringLiteral("//*[@name='src' and contains(@value,%1)]").arg(domain);
        for (const HTMLNode &element : classVideoPlayers(node, sites.firstName, params)) {
            // A player carries its address in "src", a parameter element in "value"; a missing
            // "src" decides which one is read.
            QString address = element.getAttributeNamed(srcName);
            if (address.isNull())
                address = element.getAttributeNamed(QStringLiteral("value"));
            addNode(element, UK_GetRealM3U8URLFromURL(address));
        }
    }

    // 4. Second site: the play list's video id by look-up.
    static const IcuRegex xuidForm(QStringLiteral("xuid=([a-z|0-9|A-Z]*)"));
    for (const HTMLNode &element : classVideoPlayers(node, sites.secondSharePlayerHost)) {
        // "xuid=Ab1" in the player's address gives the play list "Ab1". Without it there is
        // nothing to ask for, and no look-up is spent.
        const QString playlist = xuidForm.capture(element.getAttributeNamed(srcName), 1);
        if (playlist.isEmpty())
            continue;
        const QVariant answer =
            fetchJSON(fetch, lookupUrl(sites.secondApiHost, QStringLiteral("/pl/videolist"),
                                        {{QStringLiteral("playlistid"), playlist},
                                         {QStringLiteral("order"), QStringLiteral("0")},
                                         {QStringLiteral("encoding"), QStringLiteral("utf-8")}}));
        if (!isMap(answer))
            continue;
        // The answer may give the identifier as a number or as text: 123 leads to "/ipad123.m3u8"
        // either way.
        const QString vid = plainText(toMap(answer).value(QStringLiteral("vid")));
        if (vid.isEmpty())
            continue;
        addNode(element, QStringLiteral("http://%1/ipad%2.m3u8").arg(sites.secondPlayListHost, vid));
    }

    // 5. Third site: one play list per result of the item look-up.
    static const IcuRegex itemCode(QStringLiteral("v/([a-z|0-9|A-Z]*)/"));
    // The three groups of digits in the picture's address also form the path of the play list: a
    // picUrl holding "/123/456/789/" leads to "123/456/789/3.m3u8" on the play list host.
    static const IcuRegex picPath(QStringLiteral("/(\\d{3}/\\d{3}/\\d{3})/"));
    for (const HTMLNode &element : classVideoPlayers(node, sites.thirdName)) {
        const QString code = itemCode.capture(element.getAttributeNamed(srcName), 1);
        if (code.isEmpty())
            continue;
        const QVariant answer =
            fetchJSON(fetch, lookupUrl(sites.thirdApiHost, QStringLiteral("/v3/gw"),
                                        {{QStringLiteral("method"), QStringLiteral("item.info.get")},
                                         {QStringLiteral("appKey"), sites.thirdAppKey},
                                         {QStringLiteral("format"), QStringLiteral("json")},
                                         {QStringLiteral("itemCodes"), code}}));
        if (!isMap(answer))
            continue;
        const QVariant multi = toMap(answer).value(QStringLiteral("multiResult"));
        if (!isMap(multi))
            continue;
        const QVariant results = toMap(multi).value(QStringLiteral("results"));
        if (results.metaType().id() != QMetaType::QVariantList)
            continue;
        // Each usable result adds a video before the same element, so the videos stand in the
        // order of the answer. A result without a fitting picture address is left out and the
        // others still count.
        for (const QVariant &result : results.toList()) {
            if (!isMap(result))
                continue;
            const QVariant pic = toMap(result).value(QStringLiteral("picUrl"));
            if (!isText(pic) || pic.toString().isEmpty())
                continue;
            const QString path = picPath.capture(pic.toString(), 1);
            if (path.isEmpty())
                continue;
            addNode(element, QStringLiteral("http://%1/%2/3.m3u8").arg(sites.thirdM3u8Host, path));
        }
    }

    // 6. Fourth site: the play list from the player's key, no look-up.
    {
        const QString playerHost = xpathWord(sites.fourthPlayerHost);
        const QString embeds =
            playerHost.isNull() ? QString() : QStringLiteral("//embed[contains(@src,%1)]").arg(playerHost);
        for (const HTMLNode &element : classVideoPlayers(node, sites.fourthDomain, embeds)) {
            // From narrow to wide: "v_Ab1.swf" gives "Ab1" by the first pattern, while "x_Ab1.swf"
            // is caught just by the last.
            const QString key =
                firstCapture(element.getAttributeNamed(srcName),
                             {"v_([a-z|0-9|A-Z]*).swf", "cpm_([a-z|0-9|A-Z]*).swf", "_([a-z|0-9|A-Z]*).swf"});
            if (key.isEmpty())
                continue;
            addNode(
                element,
                QStringLiteral("http://%1/m3u8/%2/?src=site&callback=").arg(sites.fourthPlayListHost, key));
        }
    }

    // 7. Fifth site: the play address by look-up, sometimes a second one.
    static const IcuRegex sidForm(QStringLiteral("sid/([a-z|0-9|A-Z]*)/.*swf"));
    for (const HTMLNode &element : classVideoPlayers(node, sites.fifthDomain)) {
        const QString sidCapture = sidForm.capture(element.getAttributeNamed(srcName), 1);
        // The look-up is made with the first six characters, so "sid/Abc12345/x.swf" asks for
        // "Abc123". A shorter capture can't fill them and is skipped.
        if (sidCapture.size() < 6)
            continue;
        const QString answer =
            fetchText(fetch, lookupUrl(sites.fifthPlayHost, QStringLiteral("/get_play_url_cdn.php"),
                                        {{QStringLiteral("sid"), sidCapture.left(6)},
                                         {QStringLiteral("flash_type"), QStringLiteral("1")}}));
        if (answer.isEmpty() || !answer.contains(QLatin1String("http")))
            continue;
        // Such an answer names the file itself, which needs no second look-up, just the other
        // ending.
        if (answer.contains(QLatin1String(".pfv"))) {
            addNode(element, QString(answer).replace(QLatin1String(".pfv"), QLatin1String(".mp4")));
            continue;
        }
        // The test for an empty host matters: every text contains the empty string, so an unset
        // host would send all answers down this branch.
        if (!sites.fifthApiHost.isEmpty() && answer.contains(sites.fifthApiHost)) {
            QString escaped = VTCharsetConvert::encodeStringFromUTF8URLString(answer);
            const QUrl apiUrl(escaped.isNull() ? answer : escaped);
            // The answer names the address; only the site's own API host is asked.
            if (apiUrl.host().compare(sites.fifthApiHost, Qt::CaseInsensitive) != 0)
                continue;
            // The second request draws on the same budget, so it can be refused even though the
            // first was answered. The element then gets no video from this pass.
            const QVariant reply = fetchJSON(fetch, apiUrl);
            if (!isMap(reply))
                continue;
            const QVariantMap replyMap = toMap(reply);
            const QString dm = NSDictionaryEX::stringValueForKey(replyMap, QStringLiteral("dm"));
            const std::optional<QVariantList> tkl =
                NSDictionaryEX::arrayValueForKey(replyMap, QStringLiteral("tkl"));
            if (dm.isEmpty() || !tkl || tkl->isEmpty() || !isMap(tkl->first()))
                continue;
            const std::optional<QVariantList> vs =
                NSDictionaryEX::arrayValueForKey(toMap(tkl->first()), QStringLiteral("vs"));
            if (!vs || vs->isEmpty())
                continue;
            QString address;
            for (const QVariant &entry : *vs) {
                if (!isMap(entry))
                    continue;
                const QString location =
                    NSDictionaryEX::stringValueForKey(toMap(entry), QStringLiteral("m3u8Location"));
                if (location.isNull())
                    continue;
                address = AddAllURLStr(dm, location);
                if (!address.isNull())
                    break;
            }
            // If no entry gave an address, the first answer itself is used instead.
            addNode(element, address.isNull() ? answer : address);
            continue;
        }
        // An answer of neither known kind is logged and still used as the video's address.
        qWarning("PPS UNDEFINE URL: %s", qUtf8Printable(answer));
        addNode(element, answer);
    }

    // 8. Sixth site: the player data by look-up.
    {
        const QString domain = xpathWord(sites.sixthDomain);
        const QString embeds =
            domain.isNull() ? QString() : QStringLiteral("//embed[contains(@src,%1)]").arg(domain);
        for (const HTMLNode &element : classVideoPlayers(node, sites.sixthDomain, embeds)) {
            // The two characters before the slash aren't part of the key: "refer/Ab12xy/" gives
            // "Ab12".
            const QString key = firstCapture(element.getAttributeNamed(srcName),
                                             {"refer/([a-z|0-9|A-Z|_]*)../", "layer/([a-z|0-9|A-Z|_]*)../"});
            if (key.isEmpty())
                continue;
            const QVariant answer =
                fetchJSON(fetch, lookupUrl(sites.sixthDataHost,
                                            QStringLiteral("/fetchVideo4Player/%1..html").arg(key)));
            if (!isMap(answer))
                continue;
            const QVariantMap answerMap = toMap(answer);
            const QVariant data = answerMap.value(QStringLiteral("data"));
            // As a map, "data" holds the address in "f". Otherwise it is read as a message and
            // logged when the status is 406, which plainText() accepts as number or text.
            if (isMap(data)) {
                const QVariant file = toMap(data).value(QStringLiteral("f"));
                if (isText(file) && file.toString().contains(QLatin1String("http:")))
                    addNode(element, file.toString());
            } else if (plainText(answerMap.value(QStringLiteral("status"))) == QLatin1String("406")) {
                qWarning("%s", qUtf8Printable(data.toString()));
            }
        }
    }

    // 9. Seventh site: the address by look-up, wrapped in a script assignment.
    static const IcuRegex vidForm(QStringLiteral("vid[-=]([a-z|0-9|A-Z]+)"));
    for (const HTMLNode &element : classVideoPlayers(node, sites.seventhVideoHost)) {
        // Both spellings are read: "vid=Ab1" and "vid-Ab1" give "Ab1".
        const QString vid = vidForm.capture(element.getAttributeNamed(srcName), 1);
        if (vid.isEmpty())
            continue;
        QString answer = fetchText(fetch, lookupUrl(sites.seventhApiHost, QStringLiteral("/geturl"),
                                                     {{QStringLiteral("vid"), vid},
                                                      {QStringLiteral("otype"), QStringLiteral("json")},
                                                      {QStringLiteral("platform"), QStringLiteral("1")},
                                                      {QStringLiteral("ran"), QString()}}));
        // A failed look-up gives null text, which doesn't hold the word either, so this one test
        // covers both cases.
        if (!answer.contains(QLatin1String("QZOutputJson")))
            continue;
        // The answer is a script of the form "QZOutputJson={...}};". Cutting the assignment in
        // front and the semicolon behind leaves the JSON object for the parser.
        answer.remove(QStringLiteral("QZOutputJson="));
        answer.replace(QStringLiteral("}};"), QStringLiteral("}}"));
        const QVariant json = Utility::ParserJSONString(answer);
        if (!isMap(json))
            continue;
        // The address lies three levels down, at vd, vi, url. A missing key gives an invalid
        // variant, which isMap() refuses, so an answer with another layout ends at the level where
        // it differs.
        const QVariant vd = toMap(json).value(QStringLiteral("vd"));
        if (!isMap(vd))
            continue;
        const QVariant vi = toMap(vd).value(QStringLiteral("vi"));
        if (!isMap(vi))
            continue;
        const QVariant url = toMap(vi).value(QStringLiteral("url"));
        if (isText(url) && url.toString().contains(QLatin1String("http:")))
            addNode(element, url.toString());
    }
}
