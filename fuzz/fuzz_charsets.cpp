// The Chinese charset decoders every page goes through (the page order
// straight to UTF-8 must read the bytes as they do), the decoder picked by a
// page's declared charset name, and the scan for that name (which must find
// what the declaration patterns it replaced found).
#include "FuzzSupport.h"

#include "foundation/IcuRegex.h"
#include "foundation/VTCharsetConvert.h"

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int which = fuzz::pick(data, size, 10);
    const QByteArray bytes = fuzz::bytes(data, size);
    switch (which) {
    case 0:
        VTCharsetConvert::UTF8FromSimplifGBKData(bytes);
        break;
    case 1:
        VTCharsetConvert::UTF8FromGB2312Data(bytes);
        break;
    case 2:
        VTCharsetConvert::UTF8FromGBKData(bytes);
        break;
    case 3:
        VTCharsetConvert::UTF8FromEUC_CNGB2312Data(bytes);
        break;
    case 4:
        VTCharsetConvert::UTF8FromBig5Data(bytes);
        break;
    case 5:
        VTCharsetConvert::stringFromUTF8Data(bytes);
        break;
    case 6:
        VTCharsetConvert::stringFrom88591Data(bytes);
        break;
    case 7: {
        // Straight to UTF-8, the page's bytes as the text decoders read them.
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
        break;
    }
    case 9:
        if (bytes.size() <= 4096
            && VTCharsetConvert::IANANameFromScanHTMLData(bytes)
                != declaredByPatterns(VTCharsetConvert::stringFrom88591Data(bytes)))
            __builtin_trap();
        break;
    default: {
        // A charset name of up to 16 bytes, then the data.
        const qsizetype cut = std::min<qsizetype>(bytes.size(), bytes.isEmpty() ? 0 : quint8(bytes.at(0)) % 17);
        VTCharsetConvert::VTUTF8FromData(bytes.mid(1 + cut), QString::fromLatin1(bytes.mid(1, cut)));
        break;
    }
    }
    return 0;
}
