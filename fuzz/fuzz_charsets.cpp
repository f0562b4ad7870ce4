// The Chinese charset decoders every page goes through (the page order
// straight to UTF-8 must read the bytes as they do), the decoder picked by a
// page's declared charset name, and the scan for that name (which must find
// what the declaration patterns it replaced found).
#include "FuzzSupport.h"

#include "foundation/IcuRegex.h"
#include "foundation/VTCharsetConvert.h"

const fuzz::Needs fuzz::needs{};

namespace {

// The declared name as the pages' patterns found it, in time quadratic in
// the "<meta"s of the page.
QString declaredByPatterns(const QString &page)
{
    static const IcuRegex unquotedMeta(QStringLiteral(
        "(<meta[^>]*?charset=)([a-z|A-Z|0-9]*[\\-]*[a-z|A-Z|0-9]*[\\-]*[0-9]*[\\-]*[0-9]*)([\\s|\\S]*)"));
    static const IcuRegex quotedMeta(QStringLiteral(
        "(<meta[^>]*?charset=\")([a-z|A-Z|0-9]*[\\-]*[a-z|A-Z|0-9]*[\\-]*[0-9]*[\\-]*[0-9]*)"));
    static const IcuRegex xmlDeclaration(QStringLiteral(
        "(<?xml[^>]*?encoding=\")([a-z|A-Z|0-9]*[\\-]*[a-z|A-Z|0-9]*[\\-]*[0-9]*[\\-]*[0-9]*)([\\s|\\S]*)"));
    for (const IcuRegex *pattern : {&unquotedMeta, &quotedMeta, &xmlDeclaration}) {
        const QString name = pattern->capture(page, 2);
        if (name.size() >= 2 && name.size() <= 9)
            return name;
    }
    return QString();
}

// A decoder run for what it does with the bytes.
template <auto decoder>
void decode(const QByteArray &bytes)
{
    decoder(bytes);
}

// Straight to UTF-8, the page's bytes as the text decoders read them.
void pageToUtf8(const QByteArray &bytes)
{
    const QByteArray utf8 = VTCharsetConvert::UTF8DataFromNonUTF8PageData(bytes);
    QString text;
    for (auto decoder : {&VTCharsetConvert::UTF8FromSimplifGBKData, &VTCharsetConvert::UTF8FromGB2312Data,
                         &VTCharsetConvert::UTF8FromGBKData, &VTCharsetConvert::UTF8FromEUC_CNGB2312Data,
                         &VTCharsetConvert::UTF8FromBig5Data}) {
        if (text.isNull() && !bytes.isEmpty())
            text = decoder(bytes);
    }
    if (utf8.isNull() != text.isNull() || utf8 != text.toUtf8())
        __builtin_trap();
}

// A charset name of up to 16 bytes, then the data.
void namedCharset(const QByteArray &bytes)
{
    const qsizetype cut = std::min<qsizetype>(bytes.size(), bytes.isEmpty() ? 0 : quint8(bytes.at(0)) % 17);
    VTCharsetConvert::VTUTF8FromData(bytes.mid(1 + cut), QString::fromLatin1(bytes.mid(1, cut)));
}

void declaredName(const QByteArray &bytes)
{
    if (bytes.size() <= 4096
        && VTCharsetConvert::IANANameFromScanHTMLData(bytes)
            != declaredByPatterns(VTCharsetConvert::stringFrom88591Data(bytes)))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::dispatch(data, size,
                   {
                       decode<VTCharsetConvert::UTF8FromSimplifGBKData>,
                       decode<VTCharsetConvert::UTF8FromGB2312Data>,
                       decode<VTCharsetConvert::UTF8FromGBKData>,
                       decode<VTCharsetConvert::UTF8FromEUC_CNGB2312Data>,
                       decode<VTCharsetConvert::UTF8FromBig5Data>,
                       decode<VTCharsetConvert::stringFromUTF8Data>,
                       decode<VTCharsetConvert::stringFrom88591Data>,
                       pageToUtf8,
                       namedCharset,
                       declaredName,
                   });
    return 0;
}
