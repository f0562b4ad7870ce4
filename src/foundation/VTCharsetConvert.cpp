#include "foundation/VTCharsetConvert.h"

#include "foundation/IcuRegex.h"

#include <QDebug>
#include <QStringEncoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

// Converter names. ICU's "cp936" and "GBK" share one table (windows-936-2000),
// which is what both names mean on the service's pages.
constexpr const char *kCp936 = "cp936";
constexpr const char *kGBK = "GBK";
constexpr const char *kGB18030 = "gb18030";
constexpr const char *kEucCn = "EUC-CN"; // ibm-1383, GB 2312 in EUC form
// ICU has no Big5-E. Big5-HKSCS is the nearest table: it carries the ETen
// extensions (circled digits, kana and Cyrillic at C6A1-C8FE, box drawing at
// F9D6-F9FE) as real characters, where windows-950 maps most of them to the
// private use area.
constexpr const char *kBig5E = "ibm-1375_P100-2008";
constexpr const char *kUtf8 = "UTF-8";
constexpr const char *kLatin1 = "ISO-8859-1";

// Opened converters per thread: opening one costs far more than resetting it.
class ConverterCache
{
public:
    ~ConverterCache()
    {
        for (auto &entry : mConverters)
            ucnv_close(entry.second);
    }

    // A converter that stops at the first invalid or unmappable sequence in
    // either direction; nullptr for an unknown name.
    UConverter *get(const char *name)
    {
        auto found = mConverters.find(name);
        if (found != mConverters.end()) {
            ucnv_reset(found->second);
            return found->second;
        }
        UErrorCode status = U_ZERO_ERROR;
        UConverter *converter = ucnv_open(name, &status);
        if (U_FAILURE(status) || !converter)
            return nullptr;
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        if (U_FAILURE(status)) {
            ucnv_close(converter);
            return nullptr;
        }
        mConverters.emplace(name, converter);
        return converter;
    }

private:
    std::unordered_map<std::string, UConverter *> mConverters;
};

UConverter *converter(const char *name)
{
    thread_local ConverterCache cache;
    return cache.get(name);
}

// Strict decoding: null on any invalid, unmapped or truncated sequence.
QString decode(const char *name, const char *bytes, qsizetype size)
{
    UConverter *conv = converter(name);
    if (!conv)
        return QString();
    // None of our encodings makes more UTF-16 units than it has bytes; the
    // retry is for a converter that breaks that rule.
    qsizetype capacity = size + 1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString out(capacity, Qt::Uninitialized);
        UChar *target = reinterpret_cast<UChar *>(out.data());
        UChar *const targetStart = target;
        const char *source = bytes;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(conv, &target, targetStart + capacity, &source, bytes + size, nullptr, true, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            ucnv_reset(conv);
            capacity = size * 4 + 16;
            continue;
        }
        if (U_FAILURE(status))
            return QString();
        out.truncate(target - targetStart);
        return out;
    }
    return QString();
}

QString decode(const char *name, const QByteArray &data)
{
    return decode(name, data.constData(), data.size());
}

// Strict decoding straight to UTF-8: the same bytes as decode(...).toUtf8(),
// made through a small piece of text at a time instead of the whole text.
// Null on any invalid, unmapped or truncated sequence.
QByteArray decodeToUtf8(const char *name, const QByteArray &data)
{
    UConverter *conv = converter(name);
    if (!conv)
        return QByteArray();
    // Keeps a surrogate pair that a piece cuts in two for the next piece.
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    // ASCII stays one byte and a two-byte character becomes three: half as
    // much again holds a Chinese page; the rare page that needs more grows.
    QByteArray out(data.size() + data.size() / 2 + 16, Qt::Uninitialized);
    qsizetype written = 0;
    char16_t piece[16384];
    const char *source = data.constData();
    const char *const end = source + data.size();
    for (;;) {
        UChar *target = reinterpret_cast<UChar *>(piece);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(conv, &target, reinterpret_cast<UChar *>(piece) + std::size(piece), &source, end, nullptr,
                       true, &status);
        if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
            return QByteArray();
        const QStringView text(piece, reinterpret_cast<char16_t *>(target) - piece);
        const qsizetype room = toUtf8.requiredSpace(text.size());
        if (out.size() - written < room)
            out.resize(std::max(written + room, out.size() + out.size() / 2));
        written = toUtf8.appendToBuffer(out.data() + written, text) - out.data();
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
    }
    out.truncate(written);
    out.squeeze();
    return out;
}

// Strict encoding: nullopt when a character has no form in the charset.
std::optional<QByteArray> encode(const char *name, QStringView text)
{
    UConverter *conv = converter(name);
    if (!conv)
        return std::nullopt;
    const qsizetype capacity = text.size() * 4 + 4; // GB 18030 and UTF-8 need at most this
    QByteArray out(capacity, Qt::Uninitialized);
    char *target = out.data();
    char *const targetStart = target;
    const UChar *source = reinterpret_cast<const UChar *>(text.utf16());
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(conv, &target, targetStart + capacity, &source, source + text.size(), nullptr, true,
                     &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.truncate(target - targetStart);
    return out;
}

// The declarations as the pages write them: lower-case attribute names only.
// A declaration is the first `opening` ("<meta", or "xml" for the XML
// declaration, whose "<" is optional) that has `marker` after it before the
// next ">"; the name follows the marker. Found in one pass: within the text
// up to a ">", only the first opening can start the earliest declaration.
// Where the name starts; -1 when there is no declaration.
qsizetype declarationAt(QStringView page, QLatin1StringView opening, QLatin1StringView marker)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = page.indexOf(opening, from);
        if (start < 0)
            return -1;
        const qsizetype after = start + opening.size();
        qsizetype close = page.indexOf(QLatin1Char('>'), after);
        if (close < 0)
            close = page.size();
        const qsizetype found = page.first(close).indexOf(marker, after);
        if (found >= 0)
            return found + marker.size();
        if (close == page.size())
            return -1;
        from = close + 1;
    }
}

// Where the run of `accepts` from `from` ends.
template <class Accepts>
qsizetype runOf(QStringView text, qsizetype from, Accepts accepts)
{
    qsizetype end = from;
    while (end < text.size() && accepts(text.at(end).unicode()))
        ++end;
    return end;
}

// A charset name as the declarations spell it: letters, digits and bars,
// hyphens, letters, digits and bars, hyphens, digits, hyphens, digits, each
// run as long as it goes.
QString declaredName(QStringView text)
{
    const auto word = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'|';
    };
    const auto hyphen = [](char16_t c) { return c == u'-'; };
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    qsizetype end = runOf(text, 0, word);
    end = runOf(text, end, hyphen);
    end = runOf(text, end, word);
    end = runOf(text, end, hyphen);
    end = runOf(text, end, digit);
    end = runOf(text, end, hyphen);
    end = runOf(text, end, digit);
    return text.first(end).toString();
}

// The declared name: an unquoted meta charset, a quoted one, then the XML
// declaration's encoding, the first of 2 to 9 characters. Linear in the
// page: a page full of "<meta" without a ">" costs no more than any other.
QString scanDeclaredCharset(const QString &page)
{
    const struct
    {
        QLatin1StringView opening;
        QLatin1StringView marker;
    } declarations[] = {
        {QLatin1StringView("<meta"), QLatin1StringView("charset=")},
        {QLatin1StringView("<meta"), QLatin1StringView("charset=\"")},
        {QLatin1StringView("xml"), QLatin1StringView("encoding=\"")},
    };
    for (const auto &declaration : declarations) {
        const qsizetype at = declarationAt(page, declaration.opening, declaration.marker);
        if (at < 0)
            continue;
        const QString name = declaredName(QStringView(page).sliced(at));
        if (name.size() >= 2 && name.size() <= 9)
            return name;
    }
    return QString();
}

bool isUtf8Name(const QString &name)
{
    return name.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0;
}

bool staysInAddress(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    switch (c) {
    // RFC 2396 unreserved marks
    case u'-': case u'_': case u'.': case u'!': case u'~': case u'*': case u'\'': case u'(': case u')':
    // RFC 2396 reserved characters
    case u';': case u'/': case u'?': case u':': case u'@': case u'&': case u'=': case u'+': case u'$':
    case u',':
        return true;
    default:
        return false;
    }
}

QString percentEscape(const QString &text, const char *charset)
{
    if (text.isNull())
        return QString();
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 3);
    qsizetype i = 0;
    while (i < text.size()) {
        if (staysInAddress(text.at(i).unicode())) {
            out.append(text.at(i));
            ++i;
            continue;
        }
        // Encode the whole run of characters that need escaping at once; the
        // trail bytes of a multi-byte character are escaped too, even when
        // they look like ASCII.
        qsizetype end = i;
        while (end < text.size() && !staysInAddress(text.at(end).unicode()))
            ++end;
        const std::optional<QByteArray> bytes = encode(charset, QStringView(text).mid(i, end - i));
        if (!bytes)
            return QString();
        for (const char byte : *bytes) {
            const auto b = static_cast<unsigned char>(byte);
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[b >> 4]));
            out.append(QLatin1Char(hex[b & 0xF]));
        }
        i = end;
    }
    return out;
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

QString percentUnescape(const QString &text, const char *charset)
{
    if (text.isNull())
        return QString();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != QLatin1Char('%')) {
            out.append(text.at(i));
            ++i;
            continue;
        }
        // A run of escapes makes the bytes of one or more characters.
        QByteArray bytes;
        while (i < text.size() && text.at(i) == QLatin1Char('%')) {
            if (i + 2 >= text.size())
                return QString();
            const int high = hexValue(text.at(i + 1).unicode());
            const int low = hexValue(text.at(i + 2).unicode());
            if (high < 0 || low < 0)
                return QString();
            bytes.append(char(high * 16 + low));
            i += 3;
        }
        const QString decoded = decode(charset, bytes);
        if (decoded.isNull())
            return QString();
        out.append(decoded);
    }
    return out;
}

} // namespace

QString VTCharsetConvert::UTF8FromSimplifGBKData(const QByteArray &data)
{
    return decode(kCp936, data);
}

QString VTCharsetConvert::UTF8FromGB2312Data(const QByteArray &data)
{
    if (data.isEmpty())
        return QString();
    return decode(kGB18030, data);
}

QString VTCharsetConvert::UTF8FromGBKData(const QByteArray &data)
{
    if (data.isEmpty())
        return QString();
    return decode(kGBK, data);
}

QString VTCharsetConvert::UTF8FromEUC_CNGB2312Data(const QByteArray &data)
{
    if (data.isEmpty())
        return QString();
    return decode(kEucCn, data);
}

QString VTCharsetConvert::UTF8FromBig5Data(const QByteArray &data)
{
    return ConvertData(data, Encoding{QByteArray(kBig5E)}, false);
}

QString VTCharsetConvert::stringFromUTF8Data(const QByteArray &data)
{
    if (data.isEmpty())
        return QString();
    return decode(kUtf8, data);
}

QString VTCharsetConvert::stringFrom88591Data(const QByteArray &data)
{
    if (data.isEmpty())
        return QString();
    return QString::fromLatin1(data);
}

QString VTCharsetConvert::ConvertData(const QByteArray &data, const Encoding &encoding,
                                      bool externalRepresentation)
{
    QString text;
    if (encoding.isValid()) {
        text = decode(encoding.name.constData(), data);
        if (!text.isNull() && externalRepresentation && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    }
    if (text.isNull()) {
        qWarning().noquote() << "create CFStringRef fail";
        return QString();
    }
    return text;
}

QString VTCharsetConvert::VTUTF8FromData(const QByteArray &data, const QString &charsetName)
{
    const Encoding encoding = VTCFEncodingValueFromName(charsetName);
    if (!encoding.isValid())
        return QString();
    return ConvertData(data, encoding, false);
}

VTCharsetConvert::Encoding VTCharsetConvert::VTCFEncodingValueFromName(const QString &charsetName)
{
    Encoding encoding;
    // An empty name would open ICU's default converter.
    if (!charsetName.trimmed().isEmpty()) {
        const QByteArray name = charsetName.trimmed().toLatin1();
        UErrorCode status = U_ZERO_ERROR;
        UConverter *conv = ucnv_open(name.constData(), &status);
        if (U_SUCCESS(status) && conv) {
            const char *canonical = ucnv_getName(conv, &status);
            if (U_SUCCESS(status) && canonical)
                encoding.name = QByteArray(canonical);
        }
        ucnv_close(conv);
    }
    if (!encoding.isValid())
        qWarning().noquote() << "无效编码";
    return encoding;
}

VTCharsetConvert::Encoding VTCharsetConvert::VTNSEncodingValueFromName(const QString &charsetName)
{
    return VTCFEncodingValueFromName(charsetName);
}

QString VTCharsetConvert::VTCFEncodeNameFrom(const Encoding &encoding)
{
    if (!encoding.isValid())
        return QString();
    for (const char *standard : {"MIME", "IANA"}) {
        UErrorCode status = U_ZERO_ERROR;
        const char *name = ucnv_getStandardName(encoding.name.constData(), standard, &status);
        if (U_SUCCESS(status) && name)
            return QString::fromLatin1(name);
    }
    return QString::fromLatin1(encoding.name);
}

QString VTCharsetConvert::VTNSEncodeNameFrom(const Encoding &encoding)
{
    return VTCFEncodeNameFrom(encoding);
}

VTCharsetConvert::Encoding VTCharsetConvert::defaultHTMLDecodeNSStringEncoding()
{
    return Encoding{QByteArray(kLatin1)};
}

QString VTCharsetConvert::IANANameFromScanHTMLData(const QByteArray &data)
{
    if (data.isEmpty())
        return QString();
    // Every byte has a meaning in ISO 8859-1, so this reading never fails and
    // the declaration, which is ASCII, reads the same in any of our charsets.
    return scanDeclaredCharset(stringFrom88591Data(data));
}

QString VTCharsetConvert::encodeStringFromUTF8URLString(const QString &text)
{
    return percentEscape(text, kUtf8);
}

QString VTCharsetConvert::encodeStringFromGB2312URLString(const QString &text)
{
    return percentEscape(text, kGB18030);
}

QString VTCharsetConvert::stringFromUTF8URLdecode(const QString &text)
{
    return percentUnescape(text, kUtf8);
}

QString VTCharsetConvert::stringFromGB2312URLdecode(const QString &text)
{
    return percentUnescape(text, kGB18030);
}

QString VTCharsetConvert::stringGBKFromUTF8(const QString &text)
{
    const std::optional<QByteArray> bytes = encode(kCp936, text);
    if (!bytes)
        return QStringLiteral("");
    const QString back = decode(kCp936, *bytes);
    return back.isNull() ? QStringLiteral("") : back;
}

QString VTCharsetConvert::UTF8XMLStringReplacingXMLHeader(const QString &text)
{
    if (text.isNull())
        return QString();
    static const IcuRegex declaration(QStringLiteral("<\\?xml(.*)\\?>"), IcuRegex::CaseInsensitive);
    return declaration.replace(text, QStringLiteral("<?xml version='1.0' encoding='utf-8' ?>"));
}

QString VTCharsetConvert::stringFromHTMLPageData(const QByteArray &data, Encoding *used)
{
    const auto readIn = [used](const QString &text, const char *name) {
        if (used)
            *used = text.isNull() ? Encoding() : VTCFEncodingValueFromName(QString::fromLatin1(name));
        return text;
    };
    // The UTF-8 reading stops at the first byte that is not UTF-8, which on a
    // GBK page comes early, so this costs little when it does not apply.
    const QString utf8 = stringFromUTF8Data(data);
    if (!utf8.isNull() && isUtf8Name(scanDeclaredCharset(utf8)))
        return readIn(utf8, kUtf8);

    QString text = UTF8FromSimplifGBKData(data);
    if (!text.isNull())
        return readIn(text, kCp936);
    if (!(text = UTF8FromGB2312Data(data)).isNull())
        return readIn(text, kGB18030);
    if (!(text = UTF8FromGBKData(data)).isNull())
        return readIn(text, kGBK);
    if (!utf8.isNull())
        return readIn(utf8, kUtf8);
    if (!(text = UTF8FromEUC_CNGB2312Data(data)).isNull())
        return readIn(text, kEucCn);
    return readIn(UTF8FromBig5Data(data), kBig5E);
}

QByteArray VTCharsetConvert::UTF8DataFromNonUTF8PageData(const QByteArray &data)
{
    if (data.isEmpty())
        return QByteArray();
    for (const char *name : {kCp936, kGB18030, kGBK, kEucCn}) {
        QByteArray utf8 = decodeToUtf8(name, data);
        if (!utf8.isNull())
            return utf8;
    }
    QByteArray utf8 = decodeToUtf8(kBig5E, data);
    if (utf8.isNull())
        qWarning().noquote() << "create CFStringRef fail"; // as UTF8FromBig5Data says it
    return utf8;
}

QString VTCharsetConvert::UTF8FromDataReplacingInvalid(const QByteArray &data, const QString &charsetName)
{
    if (data.isEmpty())
        return QString();
    // A converter of its own: the cached ones stop at the first bad byte.
    UErrorCode status = U_ZERO_ERROR;
    UConverter *conv = nullptr;
    if (!charsetName.isEmpty())
        conv = ucnv_open(charsetName.toLatin1().constData(), &status);
    if (!conv || U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        conv = ucnv_open(kGBK, &status);
    }
    if (!conv || U_FAILURE(status))
        return QString();
    // Every invalid sequence becomes U+FFFD, whatever the charset's own
    // substitute character is.
    static const UChar kReplacement[] = {0xFFFD};
    ucnv_setSubstString(conv, kReplacement, 1, &status);
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    // At most one unit per byte, and one replacement per bad byte; room to
    // spare for a converter that breaks that rule.
    const qsizetype capacity = data.size() * 2 + 16;
    QString out(capacity, Qt::Uninitialized);
    UChar *target = reinterpret_cast<UChar *>(out.data());
    UChar *const targetStart = target;
    const char *source = data.constData();
    status = U_ZERO_ERROR;
    ucnv_toUnicode(conv, &target, targetStart + capacity, &source, data.constData() + data.size(), nullptr, true,
                   &status);
    ucnv_close(conv);
    if (U_FAILURE(status))
        return QString();
    out.truncate(target - targetStart);
    return out;
}

QString VTCharsetConvert::stringFromJSONData(const QByteArray &data)
{
    QString text = UTF8FromSimplifGBKData(data);
    if (text.isNull())
        text = UTF8FromGB2312Data(data);
    if (text.isNull())
        text = UTF8FromGBKData(data);
    if (text.isNull())
        text = stringFromUTF8Data(data);
    if (text.isNull())
        text = UTF8FromBig5Data(data);
    return text;
}
