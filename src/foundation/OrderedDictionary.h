#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// A dictionary that remembers the order in which its keys were added, and
// keeps that order through its archive. The topic lists keep their sub-list
// titles (title to link) in one.
//
// Iterating the object visits its keys in order:
//   for (const QString &key : dict) ...
class OrderedDictionary
{
public:
    OrderedDictionary() = default;
    explicit OrderedDictionary(qsizetype capacity);

    // A new key goes to the end of the order; an existing key keeps its
    // place. Ignored for a null key or an invalid value.
    void setObject(const QVariant &value, const QString &key);
    // Moves an existing key to the end. Ignored for a null key or an invalid value.
    void addObject(const QVariant &value, const QString &key);
    // Puts the key at `index` of the order (an existing key is taken out
    // first). Ignored, and false, for a null key, an invalid value, or an
    // index beyond the number of the other keys.
    bool insertObject(const QVariant &value, const QString &key, qsizetype index);

    void removeObjectForKey(const QString &key);
    void removeAllObjects();

    qsizetype count() const { return mArray.size(); }
    bool isEmpty() const { return mArray.isEmpty(); }
    bool contains(const QString &key) const { return mDictionary.contains(key); }
    QVariant objectForKey(const QString &key) const { return mDictionary.value(key); }
    // A null key (an invalid value) for an index outside the order.
    QString keyAtIndex(qsizetype index) const;
    QVariant objectAtIndex(qsizetype index) const;

    QStringList allKeys() const { return mArray; }
    // The values in key order; nothing when the dictionary is empty.
    std::optional<QVariantList> allValues() const;
    QStringList keyEnumerator() const { return mArray; }
    QStringList reverseKeyEnumerator() const;

    QStringList::const_iterator begin() const { return mArray.cbegin(); }
    QStringList::const_iterator end() const { return mArray.cend(); }

    // A plain dictionary of the same entries (the order is not kept).
    QVariantMap copy() const;

    // Keyed coding: the entries "array" (the keys) and "dictionary" (key to
    // value), each a nested archive written by NSCoderArray.
    void encodeWithCoder(QVariantMap &coder) const;
    static OrderedDictionary initWithCoder(const QVariantMap &coder);

    // The archive of the object as the root of a keyed archive, marked with
    // "$class" = "OrderedDictionary" so it reads back as one.
    QVariantMap toVariant() const;
    static std::optional<OrderedDictionary> fromVariant(const QVariant &root);

    // The bytes of a keyed archive whose root is this object.
    QByteArray archivedData() const;
    // The object in such bytes; nothing when their root is not one.
    static std::optional<OrderedDictionary> OrderedDictionaryForUnarchivedData(const QByteArray &data);

    // "{\n", then "    key = value;\n" for each key in order, then "}\n",
    // every line indented by four spaces per level.
    QString descriptionWithLocale(int level = 0) const;

    bool operator==(const OrderedDictionary &other) const
    {
        return mArray == other.mArray && mDictionary == other.mDictionary;
    }

private:
    QStringList mArray;
    QHash<QString, QVariant> mDictionary;
};
