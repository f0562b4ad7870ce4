#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Keyed coding of the forum model objects. An object's archive is a
// QVariantMap of its fields under their archive keys, plus the class name
// under "$class" so that a list of mixed kinds reads back as the same kinds.
// The byte form of a whole archive is the platform's keyed archive.
//
// Reading never fails: a missing key or a value of the wrong kind gives the
// blank value (null text, empty list, 0, false).
namespace BBSCoder {

inline const QString kClassKey = QStringLiteral("$class");

// Texts: a null text is not written, so it reads back as null; an empty text
// stays empty.
void encodeText(QVariantMap &coder, const QString &key, const QString &value);
QString decodeText(const QVariantMap &coder, const QString &key);

void encodeBool(QVariantMap &coder, const QString &key, bool value);
bool decodeBool(const QVariantMap &coder, const QString &key);

void encodeInt32(QVariantMap &coder, const QString &key, qint32 value);
qint32 decodeInt32(const QVariantMap &coder, const QString &key);

// The platform's native signed integer.
void encodeInteger(QVariantMap &coder, const QString &key, qint64 value);
qint64 decodeInteger(const QVariantMap &coder, const QString &key);

void encodeUInt64(QVariantMap &coder, const QString &key, quint64 value);
quint64 decodeUInt64(const QVariantMap &coder, const QString &key);

void encodeFloat(QVariantMap &coder, const QString &key, float value);
float decodeFloat(const QVariantMap &coder, const QString &key);

void encodeStrings(QVariantMap &coder, const QString &key, const QStringList &value);
// Only text entries of a stored list are kept.
QStringList decodeStrings(const QVariantMap &coder, const QString &key);

// Whether the archive holds the key at all (for the optional keys).
inline bool containsValueForKey(const QVariantMap &coder, const QString &key)
{
    return coder.contains(key);
}

// Class registry: how an archive's "$class" becomes an object again. The
// model's own classes are registered on first use; a subclass elsewhere
// (a site class, a picture item) registers itself with registerClass<T>().
using Factory = QObject *(*)(const QVariantMap &coder);
void registerFactory(const QMetaObject *meta, Factory factory);
QObject *createObject(const QVariantMap &coder);

template <class T>
void registerClass()
{
    registerFactory(&T::staticMetaObject,
                    [](const QVariantMap &coder) -> QObject * { return new T(coder); });
}

// The archive of one object: its class name and its keyed fields.
template <class T>
QVariantMap archive(const T &object)
{
    QVariantMap coder;
    coder.insert(kClassKey, QString::fromLatin1(object.metaObject()->className()));
    object.encodeWithCoder(coder);
    return coder;
}

// An object from its archive. Without "$class", or with a class this
// process does not know, the archive is read as a T; a known class that is
// not a T (an archive of another kind) gives null.
template <class T>
QSharedPointer<T> unarchive(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap coder = value.toMap();
    QObject *object = createObject(coder);
    if (!object)
        return QSharedPointer<T>(new T(coder));
    T *typed = qobject_cast<T *>(object);
    if (!typed) {
        delete object;
        return {};
    }
    return QSharedPointer<T>(typed);
}

template <class T>
QVariantList archiveList(const QList<QSharedPointer<T>> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const auto &object : list) {
        if (object)
            out.append(archive(*object));
    }
    return out;
}

// Entries that are not archives of a T are skipped.
template <class T>
QList<QSharedPointer<T>> unarchiveList(const QVariant &value)
{
    QList<QSharedPointer<T>> out;
    if (value.typeId() != QMetaType::QVariantList)
        return out;
    const QVariantList list = value.toList();
    out.reserve(list.size());
    for (const QVariant &entry : list) {
        if (auto object = unarchive<T>(entry))
            out.append(object);
    }
    return out;
}

// Whether a stored value is a list at all (a list of nothing counts).
inline bool isList(const QVariantMap &coder, const QString &key)
{
    return coder.value(key).typeId() == QMetaType::QVariantList;
}

} // namespace BBSCoder
