#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Checked element access and property-list conversion of parsed lists.
namespace NSArrayEXData {

// The element; an invalid QVariant for an index outside the list.
QVariant safe_objectAtIndex(const QVariantList &array, qsizetype index);
// The element when it is a text; a null text otherwise.
QString safe_stringAtIndex(const QVariantList &array, qsizetype index);
// The element when it is a dictionary (a QVariantHash is taken too).
std::optional<QVariantMap> safe_dictionaryAtIndex(const QVariantList &array, qsizetype index);

// XML property-list bytes; null when the list is not a valid property list
// ("Serialization failed!" is logged when the writer fails).
QByteArray data(const QVariantList &array);
// The list read from property-list bytes; nothing for null bytes, and
// nothing with "Serialization failed!" logged when they do not parse or
// their root is not a list.
std::optional<QVariantList> arrayFromSerializationData(const QByteArray &data);

} // namespace NSArrayEXData
