/*
 * Stores lists and dictionaries in a coder map as the bytes of a nested keyed archive, and reads
 * them back. Encoding puts the collection under one root key and archives that map; decoding takes
 * the bytes under the caller's key, unarchives them and checks the root's type before converting
 * it. Read failures all end as nullopt, so a caller can't tell an absent key from bad bytes.
 */
#include "foundation/NSCoderArray.h"

#include "platform/KeyedArchive.h"

namespace NSCoderArray {
namespace {

const QString kRootKey = QStringLiteral("$root");

// A QStringList passes too, because toList turns it into a QVariantList of texts.
bool isList(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList;
}

bool isMap(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QVariantMap;
}

std::optional<QVariant> decodeRoot(const QVariantMap &coder, const QString &key)
{
    if (key.isNull())
        return std::nullopt;
    const QVariant value = coder.value(key);
    // An absent key gives an invalid QVariant, which fails this test as well.
    if (value.metaType().id() != QMetaType::QByteArray)
        return std::nullopt;
    return unarchiveRoot(value.toByteArray());
}

} // namespace

QByteArray archiveRoot(const QVariant &root)
{
    QVariantMap top;
    top.insert(kRootKey, root);
    return platform::KeyedArchive::archive(top);
}

std::optional<QVariant> unarchiveRoot(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    const std::optional<QVariantMap> top = platform::KeyedArchive::unarchive(data);
    if (!top || !top->contains(kRootKey))
        return std::nullopt;
    return top->value(kRootKey);
}

void encodeArray(QVariantMap &coder, const std::optional<QVariantList> &array, const QString &key)
{
    if (key.isNull())
        return;
    if (!array) {
        // This replaces any earlier value under the key, so a stale collection can't be read back.
        coder.insert(key, QByteArray());
        return;
    }
    const QByteArray bytes = archiveRoot(*array);
    // When archiving fails the coder stays as it was, including an earlier value under the key.
    if (!bytes.isEmpty())
        coder.insert(key, bytes);
}

std::optional<QVariantList> decodeArrayForKey(const QVariantMap &coder, const QString &key)
{
    const std::optional<QVariant> root = decodeRoot(coder, key);
    if (!root || !isList(*root))
        return std::nullopt;
    return root->toList();
}

void encodeDictionary(QVariantMap &coder, const std::optional<QVariantMap> &dictionary, const QString &key)
{
    if (key.isNull())
        return;
    if (!dictionary) {
        coder.insert(key, QByteArray());
        return;
    }
    const QByteArray bytes = archiveRoot(*dictionary);
    if (!bytes.isEmpty())
        coder.insert(key, bytes);
}

std::optional<QVariantMap> decodeDictionaryForKey(const QVariantMap &coder, const QString &key)
{
    const std::optional<QVariant> root = decodeRoot(coder, key);
    if (!root || !isMap(*root))
        return std::nullopt;
    return root->toMap();
}

} // namespace NSCoderArray
