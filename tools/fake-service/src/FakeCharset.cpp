/*
 * Converts between QString and bytes in a named charset through ICU. Each conversion opens its own
 * converter and closes it on return, so calls share no state. The two directions treat bad input
 * differently: encode() warns and still returns bytes where it can, while decode() gives up with a
 * null string.
 */
#include "FakeCharset.h"

#include <QtGlobal>
#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace FakeCharset {

namespace {

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const char *charset)
{
    UErrorCode status = U_ZERO_ERROR;
    // Owned before the status is checked, so no return path leaks it.
    Converter converter(ucnv_open(charset, &status));
    // ICU warnings, such as an ambiguous alias, are not failures and still give a usable
    // converter.
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

} // namespace

bool isUtf8(const QByteArray &charset)
{
    const QByteArray name = charset.trimmed().toLower();
    return name == "utf-8" || name == "utf8";
}

QByteArray encode(const QString &text, const char *charset)
{
    if (isUtf8(charset))
        return text.toUtf8();
    Converter converter = openConverter(charset);
    if (!converter) {
        qWarning("FakeCharset: unknown charset %s", charset);
        return text.toUtf8();
    }
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const int32_t length = int32_t(text.size());

    UErrorCode status = U_ZERO_ERROR;
    // ICU substitutes unmappable characters by default; stopping instead makes the first pass
    // report them.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    // Sized for the worst case, so one buffer serves both passes. For 5 units of GBK, at most 2
    // bytes each, ICU's macro gives (5 + 10) * 2 = 30 bytes.
    QByteArray out(qsizetype(UCNV_GET_MAX_BYTES_FOR_STRING(length, ucnv_getMaxCharSize(converter.get()))),
                   Qt::Uninitialized);
    int32_t written = ucnv_fromUChars(converter.get(), out.data(), int32_t(out.size()), source, length,
                                      &status);
    if (U_SUCCESS(status)) {
        out.resize(written);
        return out;
    }

    qWarning("FakeCharset: text does not fit in %s, unmappable characters substituted", charset);
    // ICU functions do nothing when handed a status that already holds an error, so it is cleared
    // first. The reset drops the state left by the stopped pass.
    status = U_ZERO_ERROR;
    ucnv_reset(converter.get());
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr,
                          &status);
    written = ucnv_fromUChars(converter.get(), out.data(), int32_t(out.size()), source, length, &status);
    // If substitution fails too, the result is empty rather than uninitialized bytes.
    out.resize(U_SUCCESS(status) ? written : 0);
    return out;
}

QString decode(const QByteArray &bytes, const char *charset)
{
    if (isUtf8(charset)) {
        // Through ICU too, so invalid UTF-8 is rejected rather than replaced.
        charset = "UTF-8";
    }
    Converter converter = openConverter(charset);
    if (!converter)
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    // Without this, ICU would put replacement characters for invalid bytes and report success.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Each byte gives at most two UTF-16 units.
    QString out(bytes.size() * 2 + 1, Qt::Uninitialized);
    // The extra unit in the buffer leaves room for ICU's terminating NUL: 3 bytes get 7 units. The
    // count returned leaves the NUL out.
    const int32_t written = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(out.data()),
                                          int32_t(out.size()), bytes.constData(), int32_t(bytes.size()),
                                          &status);
    if (U_FAILURE(status))
        return QString();
    if (written == 0)
        return QStringLiteral(""); // empty input is empty text, not a failure
    out.resize(written);
    return out;
}

} // namespace FakeCharset
