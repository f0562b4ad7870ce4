#pragma once

#include <QByteArray>
#include <QString>

// Chinese charset decoding, charset sniffing and URL escaping in a charset.
//
// Every decoder is strict: it answers a null QString when the bytes are not
// valid in its encoding (an invalid or unassigned sequence, or a sequence cut
// off at the end), never text with replacement characters, so that callers
// can try one decoder after the other. All methods are stateless and
// thread-safe.
class VTCharsetConvert
{
public:
    // An encoding as the converters know it: ICU's canonical converter name
    // ("windows-936-2000", "gb18030", …). The invalid encoding has no name.
    struct Encoding
    {
        QByteArray name;
        bool isValid() const { return !name.isEmpty(); }
        friend bool operator==(const Encoding &, const Encoding &) = default;
    };

    VTCharsetConvert() = delete;

    // Decoders: the text, or null when the bytes are not valid.
    // Code page 936. No bytes give an empty (not null) text.
    static QString UTF8FromSimplifGBKData(const QByteArray &data);
    // GB 18030 (despite the name). No bytes give null.
    static QString UTF8FromGB2312Data(const QByteArray &data);
    // GBK. No bytes give null.
    static QString UTF8FromGBKData(const QByteArray &data);
    // EUC-CN, the byte form of GB 2312. No bytes give null.
    static QString UTF8FromEUC_CNGB2312Data(const QByteArray &data);
    // Big5 with the ETen extensions, through ConvertData(). No bytes give an
    // empty text.
    static QString UTF8FromBig5Data(const QByteArray &data);
    // UTF-8. No bytes give null. A byte-order mark is kept as U+FEFF.
    static QString stringFromUTF8Data(const QByteArray &data);
    // ISO 8859-1. No bytes give null.
    static QString stringFrom88591Data(const QByteArray &data);

    // The bytes decoded in `encoding`; null (and the console line "create
    // CFStringRef fail") when they are not valid in it or the encoding is
    // invalid. `externalRepresentation` lets a leading byte-order mark of a
    // Unicode encoding choose the byte order and be dropped.
    static QString ConvertData(const QByteArray &data, const Encoding &encoding,
                               bool externalRepresentation = false);
    // The bytes decoded with the named charset; null for an unknown name.
    static QString VTUTF8FromData(const QByteArray &data, const QString &charsetName);

    // Charset names and encodings. A name is looked up as ICU does (IANA
    // names and the usual aliases, case-insensitively); an unknown one gives
    // the invalid encoding and the console line "无效编码".
    static Encoding VTCFEncodingValueFromName(const QString &charsetName);
    // The same: on this platform there is one kind of encoding value.
    static Encoding VTNSEncodingValueFromName(const QString &charsetName);
    // The encoding's IANA name, else its MIME name, else the converter's own
    // name; null for the invalid encoding.
    static QString VTCFEncodeNameFrom(const Encoding &encoding);
    static QString VTNSEncodeNameFrom(const Encoding &encoding);
    // ISO 8859-1: the encoding in which a page is read to find its declared
    // charset.
    static Encoding defaultHTMLDecodeNSStringEncoding();

    // The charset the page declares (a meta charset, quoted or not, or the
    // XML declaration's encoding), as written in the page; null when there is
    // none or the name is not 2 to 9 characters long. Matching is
    // case-sensitive: "META CHARSET=" is not a declaration.
    static QString IANANameFromScanHTMLData(const QByteArray &data);

    // Percent-escaping by the rule for a whole address: letters, digits,
    // RFC 2396's unreserved marks - _ . ! ~ * ' ( ) and its reserved
    // characters ; / ? : @ & = + $ , stay; every other character (spaces,
    // '%', '#', quotes, brackets, non-ASCII) is written as the %XX escapes of
    // its bytes in the charset. Null when a character has no form in it.
    static QString encodeStringFromUTF8URLString(const QString &text);
    static QString encodeStringFromGB2312URLString(const QString &text); // GB 18030
    // Percent-escapes replaced by the characters their bytes make in the
    // charset; null when an escape is malformed or its bytes are not valid.
    static QString stringFromUTF8URLdecode(const QString &text);
    static QString stringFromGB2312URLdecode(const QString &text); // GB 18030

    // The text encoded in code page 936 and decoded again; an empty text when
    // it holds a character code page 936 cannot represent.
    static QString stringGBKFromUTF8(const QString &text);
    // Every XML declaration replaced by one that names UTF-8.
    static QString UTF8XMLStringReplacingXMLHeader(const QString &text);

    // The decoding order of the page parsers: code page 936, GB 18030, GBK,
    // UTF-8, EUC-CN, Big5; the first decoder that accepts the bytes wins.
    // Bytes that declare UTF-8 (meta charset or XML declaration) and are
    // valid UTF-8 are read as UTF-8 first, since UTF-8 Chinese text often
    // also passes as code page 936 and would come out garbled. Null when no
    // decoder accepts the bytes. `used`, when given, gets the encoding that
    // read them (the invalid one for null).
    static QString stringFromHTMLPageData(const QByteArray &data, Encoding *used = nullptr);
    // The same order without its UTF-8 reading (code page 936, GB 18030,
    // GBK, EUC-CN, Big5), for bytes that can't be UTF-8, answering the text
    // as UTF-8 bytes: a page on its way to the HTML parser is converted once
    // and never held as UTF-16 text beside its UTF-8 form. Null when no
    // decoder accepts the bytes, or there are none.
    static QByteArray UTF8DataFromNonUTF8PageData(const QByteArray &data);
    // The order for JSON answers: code page 936, GB 18030, GBK, UTF-8, Big5.
    static QString stringFromJSONData(const QByteArray &data);

    // The one lenient decoder, for pages no strict decoder accepts (cut off
    // inside a character, or with a stray byte): the bytes read in the named
    // charset, GBK when the name is null or unknown, with U+FFFD in place of
    // each sequence that is not valid. Null only for no bytes.
    static QString UTF8FromDataReplacingInvalid(const QByteArray &data, const QString &charsetName);
};
