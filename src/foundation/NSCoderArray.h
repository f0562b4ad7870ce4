#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Collections inside keyed archives. A coder is the QVariantMap of one
// object's archive; a collection is stored in it as the bytes of a nested
// keyed archive (platform::KeyedArchive) whose root is the collection, so an
// archive written by one version of a class reads in another.
namespace NSCoderArray {

// The bytes of a keyed archive whose root is `root` (stored under "$root");
// empty when the archive can't be made.
QByteArray archiveRoot(const QVariant &root);
// The root of such bytes; nothing for empty bytes or bytes that are not a
// keyed archive with a root.
std::optional<QVariant> unarchiveRoot(const QByteArray &data);

// Nothing happens for a null key. A missing collection writes empty bytes
// (which read back as nothing); otherwise the collection's nested archive.
void encodeArray(QVariantMap &coder, const std::optional<QVariantList> &array, const QString &key);
// Nothing unless the value under the key is non-empty bytes whose archive's
// root is a list.
std::optional<QVariantList> decodeArrayForKey(const QVariantMap &coder, const QString &key);

void encodeDictionary(QVariantMap &coder, const std::optional<QVariantMap> &dictionary, const QString &key);
std::optional<QVariantMap> decodeDictionaryForKey(const QVariantMap &coder, const QString &key);

} // namespace NSCoderArray
