/*
 * Renders a QVariant as indented text by recursion: scalars become a single piece of text, while
 * lists and maps call back for their elements one level deeper. Maps and hashes both pass through
 * variantMapOf(), so their entries come out in key order.
 */
#include "foundation/VariantDescription.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

bool variantIsNull(const QVariant &value)
{
    // A null QString is not null by this test and is described as empty text.
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

QString variantDescription(const QVariant &value, int level)
{
    // The closing bracket uses `indent` and the elements use `inner`: at level 1, 4 and 8 spaces.
    // The opening bracket gets none, because the caller has already written what precedes it.
    const QString indent(4 * level, QLatin1Char(' '));
    const QString inner(4 * (level + 1), QLatin1Char(' '));
    if (variantIsNull(value))
        return QStringLiteral("<null>");
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // The fewest digits that still read back as the same double: 0.1 gives "0.1" and 2.0 gives
        // "2".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: {
        const QByteArray hex = value.toByteArray().toHex();
        QString out = QStringLiteral("<");
        // Eight hex digits are four bytes, so the bytes 01 02 03 04 05 give "<01020304 05>"; mid()
        // shortens the last group by itself.
        for (qsizetype i = 0; i < hex.size(); i += 8) {
            if (i)
                out += QLatin1Char(' ');
            out += QString::fromLatin1(hex.mid(i, 8));
        }
        return out + QLatin1Char('>');
    }
    case QMetaType::QDateTime:
        // Converted to UTC first, which makes the fixed "+0000" suffix true.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        // Handled apart because the general form below would leave a blank line between the
        // brackets.
        if (list.isEmpty())
            return QStringLiteral("(\n%1)").arg(indent);
        QStringList items;
        for (const QVariant &item : list)
            items << inner + variantDescription(item, level + 1);
        return QStringLiteral("(\n") + items.join(QStringLiteral(",\n")) + QLatin1Char('\n') + indent + QLatin1Char(')');
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap map = variantMapOf(value);
        QString out = QStringLiteral("{\n");
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            out += inner + it.key() + QStringLiteral(" = ") + variantDescription(it.value(), level + 1) + QStringLiteral(";\n");
        return out + indent + QLatin1Char('}');
    }
    default:
        break;
    }
    // Reached by types without a case above, such as integers; one that has no string conversion
    // is shown by its type name.
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromLatin1(value.typeName());
}

// Anything other than a map or hash gives an empty map, so callers can't tell a wrong type from an
// empty container.
QVariantMap variantMapOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QVariantMap)
        return value.toMap();
    QVariantMap map;
    if (value.metaType().id() == QMetaType::QVariantHash) {
        const QVariantHash hash = value.toHash();
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
            map.insert(it.key(), it.value());
    }
    return map;
}
