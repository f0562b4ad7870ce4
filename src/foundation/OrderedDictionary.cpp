/*
 * Keeps keys in a list, which holds their order, and values in a hash, which answers lookups. The
 * two hold the same keys, each once in the list, so every change to one is matched in the other.
 * Reads by position go through the list to a key and then to the hash. For archiving, the order
 * and the entries are written separately, and reading rebuilds the object through setObject(), so
 * the same rules apply to loaded data.
 */
#include "foundation/OrderedDictionary.h"

#include "foundation/NSCoderArray.h"
#include "foundation/VariantDescription.h"

#include <algorithm>

namespace {
const QString kArrayKey = QStringLiteral("array");
const QString kDictionaryKey = QStringLiteral("dictionary");
const QString kClassKey = QStringLiteral("$class");
const QString kClassName = QStringLiteral("OrderedDictionary");
} // namespace

OrderedDictionary::OrderedDictionary(qsizetype capacity)
{
    // Only room is set aside; the count stays 0.
    mArray.reserve(capacity);
    mDictionary.reserve(capacity);
}

void OrderedDictionary::setObject(const QVariant &value, const QString &key)
{
    // An empty key that is not null passes and is stored like the others.
    if (key.isNull() || !value.isValid())
        return;
    if (!mDictionary.contains(key))
        mArray.append(key);
    mDictionary.insert(key, value);
}

void OrderedDictionary::addObject(const QVariant &value, const QString &key)
{
    if (key.isNull() || !value.isValid())
        return;
    // The old place must go before the append, or the key would stand in the order twice.
    if (mDictionary.contains(key))
        mArray.removeOne(key);
    mArray.append(key);
    mDictionary.insert(key, value);
}

bool OrderedDictionary::insertObject(const QVariant &value, const QString &key, qsizetype index)
{
    if (key.isNull() || !value.isValid())
        return false;
    const bool existing = mDictionary.contains(key);
    // The index counts places after an existing key is taken out. With keys a, b, c, moving a to
    // index 2 gives b, c, a, while index 3 is refused because only two others remain.
    const qsizetype others = mArray.size() - (existing ? 1 : 0);
    // Tested before anything changes, so a refused call leaves the key in its old place.
    if (index < 0 || index > others)
        return false;
    if (existing)
        mArray.removeOne(key);
    mArray.insert(index, key);
    mDictionary.insert(key, value);
    return true;
}

void OrderedDictionary::removeObjectForKey(const QString &key)
{
    // The list is searched only when the hash really held the key.
    if (mDictionary.remove(key))
        mArray.removeOne(key);
}

void OrderedDictionary::removeAllObjects()
{
    mArray.clear();
    mDictionary.clear();
}

QString OrderedDictionary::keyAtIndex(qsizetype index) const
{
    if (index < 0 || index >= mArray.size())
        return {};
    return mArray.at(index);
}

QVariant OrderedDictionary::objectAtIndex(qsizetype index) const
{
    const QString key = keyAtIndex(index);
    if (key.isNull())
        return {};
    return mDictionary.value(key);
}

std::optional<QVariantList> OrderedDictionary::allValues() const
{
    if (mArray.isEmpty())
        return std::nullopt;
    QVariantList values;
    values.reserve(mArray.size());
    for (const QString &key : mArray)
        values.append(mDictionary.value(key));
    return values;
}

QStringList OrderedDictionary::reverseKeyEnumerator() const
{
    QStringList keys = mArray;
    std::reverse(keys.begin(), keys.end());
    return keys;
}

QVariantMap OrderedDictionary::copy() const
{
    QVariantMap map;
    // The map sorts by key, so entries added as b, a come out as a, b.
    for (auto it = mDictionary.constBegin(); it != mDictionary.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void OrderedDictionary::encodeWithCoder(QVariantMap &coder) const
{
    QVariantList keys;
    keys.reserve(mArray.size());
    for (const QString &key : mArray)
        keys.append(key);
    // The array is the sole record of the order, since copy() loses it.
    NSCoderArray::encodeArray(coder, keys, kArrayKey);
    NSCoderArray::encodeDictionary(coder, copy(), kDictionaryKey);
}

OrderedDictionary OrderedDictionary::initWithCoder(const QVariantMap &coder)
{
    OrderedDictionary result;
    const std::optional<QVariantList> keys = NSCoderArray::decodeArrayForKey(coder, kArrayKey);
    const std::optional<QVariantMap> values = NSCoderArray::decodeDictionaryForKey(coder, kDictionaryKey);
    if (!values)
        return result;
    // Keys in their stored order first; a value whose key the order lost
    // still comes back, after them, so both halves keep the same keys.
    if (keys) {
        for (const QVariant &key : *keys) {
            const QString name = key.toString();
            // The type test keeps a number such as 1 from passing as the key "1". A key listed
            // twice keeps its first place.
            if (key.metaType().id() == QMetaType::QString && values->contains(name))
                result.setObject(values->value(name), name);
        }
    }
    // Keys already set keep their places, so only the lost ones are appended, in sorted order:
    // array c, a with values for a, b, c gives c, a, b. Without a readable array, all keys come
    // back sorted.
    for (auto it = values->constBegin(); it != values->constEnd(); ++it)
        result.setObject(it.value(), it.key());
    return result;
}

QVariantMap OrderedDictionary::toVariant() const
{
    QVariantMap coder;
    coder.insert(kClassKey, kClassName);
    encodeWithCoder(coder);
    return coder;
}

std::optional<OrderedDictionary> OrderedDictionary::fromVariant(const QVariant &root)
{
    if (root.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap coder = root.toMap();
    if (coder.value(kClassKey).toString() != kClassName)
        return std::nullopt;
    // With the right class mark but no readable values, the result is an empty dictionary, not
    // nothing.
    return initWithCoder(coder);
}

QByteArray OrderedDictionary::archivedData() const
{
    return NSCoderArray::archiveRoot(toVariant());
}

std::optional<OrderedDictionary> OrderedDictionary::OrderedDictionaryForUnarchivedData(const QByteArray &data)
{
    const std::optional<QVariant> root = NSCoderArray::unarchiveRoot(data);
    if (!root)
        return std::nullopt;
    return fromVariant(*root);
}

QString OrderedDictionary::descriptionWithLocale(int level) const
{
    // A negative level counts as 0. At level 1 the braces stand after 4 spaces and the entries
    // after 8.
    const QString indent(4 * qMax(level, 0), QLatin1Char(' '));
    QString out = indent + QStringLiteral("{\n");
    for (const QString &key : mArray) {
        out += indent + QStringLiteral("    ") + key + QStringLiteral(" = ")
            + variantDescription(mDictionary.value(key), level) + QStringLiteral(";\n");
    }
    return out + indent + QStringLiteral("}\n");
}
