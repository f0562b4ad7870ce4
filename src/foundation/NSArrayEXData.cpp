/*
 * Reads single elements of a parsed list with index and type checks, and converts whole lists to
 * and from property-list bytes. The typed getters build on safe_objectAtIndex, so a bad index
 * reaches them as an invalid QVariant and fails their type test just as a wrong type does. The two
 * conversions lean on PropertyList and keep no state.
 */
#include "foundation/NSArrayEXData.h"

#include "foundation/PropertyList.h"
#include "foundation/VariantDescription.h"

#include <QDebug>

namespace NSArrayEXData {

QVariant safe_objectAtIndex(const QVariantList &array, qsizetype index)
{
    if (index < 0 || index >= array.size())
        return {};
    return array.at(index);
}

QString safe_stringAtIndex(const QVariantList &array, qsizetype index)
{
    const QVariant v = safe_objectAtIndex(array, index);
    // The type must match exactly: toString would turn a number into text, and this test keeps
    // that from happening.
    if (v.metaType().id() != QMetaType::QString)
        return {};
    return v.toString();
}

std::optional<QVariantMap> safe_dictionaryAtIndex(const QVariantList &array, qsizetype index)
{
    const QVariant v = safe_objectAtIndex(array, index);
    if (v.metaType().id() == QMetaType::QVariantMap)
        return v.toMap();
    if (v.metaType().id() == QMetaType::QVariantHash)
        return variantMapOf(v);
    return std::nullopt;
}

QByteArray data(const QVariantList &array)
{
    if (!PropertyList::isValid(array))
        return {};
    const QByteArray bytes = PropertyList::serialize(array);
    if (bytes.isNull())
        qWarning().noquote() << "Serialization failed!";
    return bytes;
}

std::optional<QVariantList> arrayFromSerializationData(const QByteArray &data)
{
    if (data.isNull())
        return std::nullopt;
    const std::optional<QVariant> root = PropertyList::parse(data);
    if (!root || root->metaType().id() != QMetaType::QVariantList) {
        qWarning().noquote() << "Serialization failed!";
        return std::nullopt;
    }
    return root->toList();
}

} // namespace NSArrayEXData
