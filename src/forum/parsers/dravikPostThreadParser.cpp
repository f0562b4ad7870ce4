/*
 * Takes a picture's address out of a JSON answer that arrives as the text of the page's body. Each
 * call first clears the two kept values, then fills them and looks for the address, so mError()
 * and mResutl() describe the latest call only.
 */
#include "forum/parsers/dravikPostThreadParser.h"

#include "foundation/NSDictionaryEX.h"
#include "foundation/Utility.h"

namespace {

// A text value of the key; null for a missing key, a JSON null or anything
// that is not a text.
QString addressValue(const QVariantMap &photo, const QString &key)
{
    const QVariant value = photo.value(key);
    // The type is tested first because toString() alone would turn a number such as 5 into the
    // text "5".
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

dravikPostThreadParser::dravikPostThreadParser() = default;
dravikPostThreadParser::~dravikPostThreadParser() = default;

QString dravikPostThreadParser::parserPostImageResult()
{
    mErrorValue = QVariant();
    mResultValue = QVariant();
    const HTMLNode body = mHTMLParser().body();
    const QString text = body.isNull() ? QString() : body.allContents();
    if (text.isEmpty())
        return QString();
    const QVariant answer = Utility::ParserJSONString(text);
    if (answer.typeId() != QMetaType::QVariantMap)
        return QString();
    const QVariantMap map = answer.toMap();
    // Both values are kept before the picture is looked for, so they are available even when the
    // answer carries no "data".
    if (map.contains(QStringLiteral("error")))
        mErrorValue = map.value(QStringLiteral("error"));
    if (map.contains(QStringLiteral("result")))
        mResultValue = map.value(QStringLiteral("result"));

    const std::optional<QVariantMap> data =
        NSDictionaryEX::dictionaryValueForKey(map, QStringLiteral("data"));
    if (!data)
        return QString();
    const std::optional<QVariantList> photos =
        NSDictionaryEX::arrayValueForKey(*data, QStringLiteral("photo"));
    if (!photos || photos->isEmpty() || photos->first().typeId() != QMetaType::QVariantMap)
        return QString();
    const QVariantMap photo = photos->first().toMap();
    for (const QString &key :
         {QStringLiteral("mediumurl"), QStringLiteral("bigurl"), QStringLiteral("url")}) {
        const QString address = addressValue(photo, key);
        // The first text wins: with a null "mediumurl" and a "bigurl" of "b" the result is "b".
        // Photos after the first are not looked at.
        if (!address.isNull())
            return address;
    }
    return QString();
}
