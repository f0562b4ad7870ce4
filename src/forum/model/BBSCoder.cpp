/*
 * Converts single fields to and from QVariant map entries and turns a stored class name into a
 * live object. Each decoder checks the stored type before converting, because QVariant would
 * otherwise turn text into numbers and numbers into text. Object creation goes through one
 * process-wide table of factories, guarded by a mutex and filled with the model's classes on first
 * use. A factory may decode nested objects and so come back into createObject(), which is why it
 * runs outside the lock.
 */
#include "forum/model/BBSCoder.h"

#include <QHash>
#include <QMutex>

#include "forum/model/BBSArea.h"
#include "forum/model/BBSBase.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/model/BBSMsgItem.h"
#include "forum/model/BBSPost.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/BBSTopicSub.h"

namespace BBSCoder {

namespace {

// Text is not a number here, even "1", and neither is the invalid QVariant that a missing key
// yields.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

struct Registry
{
    QMutex lock;
    QHash<QByteArray, Factory> factories;
    bool builtInsDone = false;
};

// A function-local static is built on first call, thread-safely, so registrations made during
// static initialization in another source file find it ready.
Registry &registry()
{
    static Registry instance;
    return instance;
}

template <class T>
void addBuiltIn(Registry &r)
{
    // The lambda captures nothing and therefore converts to the plain Factory pointer. T needs
    // Q_OBJECT of its own, or className() would give the base's name and overwrite its entry.
    r.factories.insert(QByteArray(T::staticMetaObject.className()),
                       [](const QVariantMap &coder) -> QObject * { return new T(coder); });
}

// The caller must hold r.lock; this function takes no lock itself.
void ensureBuiltIns(Registry &r)
{
    if (r.builtInsDone)
        return;
    r.builtInsDone = true;
    addBuiltIn<BBSBase>(r);
    addBuiltIn<BBSItem>(r);
    addBuiltIn<BBSMsgItem>(r);
    addBuiltIn<BBSPost>(r);
    addBuiltIn<BBSLink>(r);
    addBuiltIn<BBSTopic>(r);
    addBuiltIn<BBSTopicSub>(r);
    addBuiltIn<BBSArea>(r);
}

} // namespace

void encodeText(QVariantMap &coder, const QString &key, const QString &value)
{
    if (!value.isNull())
        coder.insert(key, value);
}

QString decodeText(const QVariantMap &coder, const QString &key)
{
    const QVariant value = coder.value(key);
    // Without this check a stored number 5 would come back as the text "5".
    if (value.typeId() != QMetaType::QString)
        return {};
    return value.toString();
}

void encodeBool(QVariantMap &coder, const QString &key, bool value)
{
    coder.insert(key, value);
}

bool decodeBool(const QVariantMap &coder, const QString &key)
{
    const QVariant value = coder.value(key);
    // A stored 1 reads as true, but the text "true" reads as false because it is no number.
    return isNumber(value) && value.toBool();
}

void encodeInt32(QVariantMap &coder, const QString &key, qint32 value)
{
    coder.insert(key, value);
}

qint32 decodeInt32(const QVariantMap &coder, const QString &key)
{
    const QVariant value = coder.value(key);
    if (!isNumber(value))
        return 0;
    // A wider stored number keeps its low 32 bits, as a 32-bit read would.
    return static_cast<qint32>(value.toLongLong());
}

void encodeInteger(QVariantMap &coder, const QString &key, qint64 value)
{
    coder.insert(key, value);
}

qint64 decodeInteger(const QVariantMap &coder, const QString &key)
{
    const QVariant value = coder.value(key);
    if (!isNumber(value))
        return 0;
    // An unsigned value keeps its bits: 18446744073709551615 reads as -1.
    if (value.typeId() == QMetaType::ULongLong)
        return static_cast<qint64>(value.toULongLong());
    return value.toLongLong();
}

void encodeUInt64(QVariantMap &coder, const QString &key, quint64 value)
{
    coder.insert(key, QVariant::fromValue<quint64>(value));
}

quint64 decodeUInt64(const QVariantMap &coder, const QString &key)
{
    const QVariant value = coder.value(key);
    if (!isNumber(value))
        return 0;
    if (value.typeId() == QMetaType::ULongLong)
        return value.toULongLong();
    // Signed values keep their bits too, so a stored -1 reads as 18446744073709551615.
    return static_cast<quint64>(value.toLongLong());
}

void encodeFloat(QVariantMap &coder, const QString &key, float value)
{
    coder.insert(key, value);
}

float decodeFloat(const QVariantMap &coder, const QString &key)
{
    const QVariant value = coder.value(key);
    if (!isNumber(value))
        return 0.0f;
    return value.toFloat();
}

void encodeStrings(QVariantMap &coder, const QString &key, const QStringList &value)
{
    coder.insert(key, value);
}

QStringList decodeStrings(const QVariantMap &coder, const QString &key)
{
    const QVariant value = coder.value(key);
    QStringList out;
    // This is the type encodeStrings() writes; a generic variant list is accepted below, where
    // "a", 3, "b" gives "a", "b".
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &entry : value.toList()) {
        if (entry.typeId() == QMetaType::QString)
            out.append(entry.toString());
    }
    return out;
}

void registerFactory(const QMetaObject *meta, Factory factory)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    // The built-ins go in first, so a later registration under the same class name replaces theirs
    // and is not overwritten afterwards.
    ensureBuiltIns(r);
    r.factories.insert(QByteArray(meta->className()), factory);
}

// The caller owns the returned object. Null means that the class name is missing, not text or not
// registered; unarchive() then falls back to its own T.
QObject *createObject(const QVariantMap &coder)
{
    const QVariant name = coder.value(kClassKey);
    if (name.typeId() != QMetaType::QString)
        return nullptr;
    Factory factory = nullptr;
    {
        // The lock covers just the lookup. Decoding a BBSArea unarchives its topics, which calls
        // createObject() again on this thread, and QMutex is not recursive, so calling the factory
        // under the lock would deadlock.
        Registry &r = registry();
        QMutexLocker locker(&r.lock);
        ensureBuiltIns(r);
        factory = r.factories.value(name.toString().toLatin1());
    }
    return factory ? factory(coder) : nullptr;
}

} // namespace BBSCoder
