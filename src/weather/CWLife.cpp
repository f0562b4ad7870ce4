/*
 * Converts a life index to a keyed map and back, leaving null texts out so that they return as
 * null.
 */
#include "weather/CWLife.h"

QVariantMap CWLife::archived() const
{
    QVariantMap map;
    if (!lKey.isNull())
        map.insert(QStringLiteral("lKey"), lKey);
    if (!lValue.isNull())
        map.insert(QStringLiteral("lValue"), lValue);
    if (!lNotes.isNull())
        map.insert(QStringLiteral("lNotes"), lNotes);
    return map;
}

CWLife CWLife::unarchived(const QVariantMap &map)
{
    const auto text = [&map](const QString &key) {
        const QVariant value = map.value(key);
        return value.isValid() ? value.toString() : QString();
    };
    // The values fill the struct by position, so their order must match the field declarations.
    return {text(QStringLiteral("lKey")), text(QStringLiteral("lValue")), text(QStringLiteral("lNotes"))};
}
