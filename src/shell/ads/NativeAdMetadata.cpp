/*
 * Turns the JSON content of a native ad into a NativeAdMetadata and renders one as a single line
 * of text. fromContent() reads each key through text() or number(), so a missing key ends as a
 * null string or an invalid QVariant and not as an error.
 */
#include "shell/ads/NativeAdMetadata.h"

#include "foundation/NSStringFilter.h"

namespace {

// A text value, null when the key is missing or not text.
QString text(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    // A JSON number counts as text as well: a rating sent as 4.5 becomes "4.5".
    if (value.isDouble())
        return QString::number(value.toDouble());
    return {};
}

QVariant number(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull() ? QVariant() : value.toVariant();
}

// Tells null from empty: a missing field prints "(null)", an empty one prints nothing.
QString described(const QString &value)
{
    return value.isNull() ? QStringLiteral("(null)") : value;
}

} // namespace

NativeAdMetadata NativeAdMetadata::fromContent(const QJsonObject &content)
{
    NativeAdMetadata ad;
    ad.title = text(content, QLatin1String("title"));
    // The key's presence decides, not its value: a "subtitle" of JSON null still wins over "desc"
    // and leaves desc null.
    if (content.contains(QLatin1String("subtitle")))
        ad.desc = text(content, QLatin1String("subtitle"));
    else if (content.contains(QLatin1String("desc")))
        ad.desc = text(content, QLatin1String("desc"));
    ad.rating = text(content, QLatin1String("rating"));
    ad.cta = text(content, QLatin1String("cta_install"));
    const QString landing = text(content, QLatin1String("landing_url"));
    if (!landing.isNull())
        ad.landing_url = NSStringFilter::unescapeUnicode(landing);

    QJsonObject icon;
    if (content.value(QLatin1String("icon_xhdpi")).isObject())
        icon = content.value(QLatin1String("icon_xhdpi")).toObject();
    else if (content.value(QLatin1String("icon")).isObject())
        icon = content.value(QLatin1String("icon")).toObject();
    if (!icon.isEmpty()) {
        const QString url = text(icon, QLatin1String("url"));
        if (url.size() > 4)
            ad.img_url = url;
        // The sizes are taken even when the address was too short to keep.
        ad.h = number(icon, QLatin1String("h"));
        ad.w = number(icon, QLatin1String("w"));
    }
    return ad;
}

QString NativeAdMetadata::description() const
{
    // One arg() call with all six values fills the places in a single pass. Chained calls would
    // take the "%20" of an address for a place marker.
    return QStringLiteral("cta:%1,title:%2,landing_url:%3,rating:%4,img-url:%5,dsc:%6")
        .arg(described(cta), described(title), described(landing_url), described(rating), described(img_url),
             described(desc));
}
