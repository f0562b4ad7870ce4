#pragma once

#include <QByteArray>
#include <QString>

// Charset conversion for the fake service: fixtures are written in UTF-8 and
// served in the service's own charsets (GBK for most forum pages).
namespace FakeCharset {

// Encodes `text` in `charset` (an ICU converter name such as "gbk").
// A character the charset can't hold is a mistake in the fixture: it is
// reported with qWarning and replaced by the charset's substitute, so the
// test that uses it fails visibly rather than silently.
QByteArray encode(const QString &text, const char *charset);

// Decodes `bytes` from `charset`; a null QString when the bytes are not
// valid in that charset or the charset is unknown.
QString decode(const QByteArray &bytes, const char *charset);

// True for the names that mean UTF-8, where no conversion is needed.
bool isUtf8(const QByteArray &charset);

} // namespace FakeCharset
