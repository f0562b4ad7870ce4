#include "foundation/PropertyList.h"

#include "foundation/VariantDescription.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <plist/plist.h>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr qint64 kPlistEpochOffset = 978307200;

struct PlistHolder
{
    plist_t node = nullptr;
    ~PlistHolder()
    {
        if (node)
            plist_free(node);
    }
};

bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

plist_t toNode(const QVariant &value)
{
    const int id = value.metaType().id();
    switch (id) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        plist_t dict = plist_new_dict();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            plist_t child = it.key().isEmpty() ? nullptr : toNode(it.value());
            if (!child) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
        }
        return dict;
    }
    case QMetaType::QVariantHash:
        return toNode(variantMapOf(value));
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        plist_t array = plist_new_array();
        for (const QVariant &item : list) {
            plist_t child = toNode(item);
            if (!child) {
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, child);
        }
        return array;
    }
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        if (!time.isValid())
            return nullptr;
        const qint64 ms = time.toMSecsSinceEpoch() - kPlistEpochOffset * 1000;
        qint64 sec = ms / 1000;
        qint64 usec = (ms % 1000) * 1000;
        if (usec < 0) {
            usec += 1000000;
            --sec;
        }
        if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max())
            return nullptr;
        return plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>(usec));
    }
    default:
        if (isIntegerType(id)) {
            if (id == QMetaType::ULongLong || id == QMetaType::ULong)
                return plist_new_uint(value.toULongLong());
            // Negative values travel as their two's complement, which the
            // writers print and store as signed 64-bit numbers.
            return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
        }
        return nullptr;
    }
}

QVariant fromNode(plist_t node, bool *ok)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char *key = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, iter, &key, &child);
            if (!key)
                break;
            const QString name = QString::fromUtf8(key);
            std::free(key);
            if (!child)
                continue;
            map.insert(name, fromNode(child, ok));
        }
        std::free(iter);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            list.append(fromNode(plist_array_get_item(node, i), ok));
        return list;
    }
    case PLIST_STRING: {
        // By its length: a string may hold NUL characters, on which the
        // library's copying getter asserts.
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        if (!text || length > uint64_t(std::numeric_limits<qsizetype>::max()))
            return QString(QLatin1String(""));
        return QString::fromUtf8(text, qsizetype(length));
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return bool(b);
    }
    case PLIST_UINT:
    case PLIST_UID: {
        uint64_t v = 0;
        if (plist_get_node_type(node) == PLIST_UID)
            plist_get_uid_val(node, &v);
        else
            plist_get_uint_val(node, &v);
        return qlonglong(static_cast<qint64>(v));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        QByteArray data(bytes ? bytes : "", bytes ? qsizetype(length) : 0);
        std::free(bytes);
        return data;
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        const qint64 ms = (qint64(sec) + kPlistEpochOffset) * 1000 + usec / 1000;
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    }
    default:
        *ok = false;
        return {};
    }
}

quint64 readBigEndian(const QByteArray &data, qsizetype at, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(data.at(at + i));
    return value;
}

// A binary list's object at `at`: its marker's kind (the high nibble) and its
// element count, which may follow the marker as an integer object. `body` is
// where the elements start. false when it runs past the end.
bool binaryObjectHeader(const QByteArray &data, quint64 at, int *kind, quint64 *count, quint64 *body)
{
    const quint64 size = quint64(data.size());
    if (at >= size)
        return false;
    const quint8 marker = quint8(data.at(qsizetype(at)));
    *kind = marker >> 4;
    *count = marker & 0x0F;
    *body = at + 1;
    if (*count != 0x0F)
        return true;
    if (*body >= size || quint8(data.at(qsizetype(*body))) >> 4 != 0x1)
        return false;
    const int width = 1 << (quint8(data.at(qsizetype(*body))) & 0x0F);
    if (width > 8 || size - *body - 1 < quint64(width))
        return false;
    *count = readBigEndian(data, qsizetype(*body + 1), width);
    *body += 1 + quint64(width);
    return true;
}

// Whether a binary list has a dictionary key with a NUL character (only a
// UTF-16 key can hold one). The library asserts when it hands such a key
// out, so such a list is refused before it is parsed.
bool binaryKeyHoldsNul(const QByteArray &data)
{
    constexpr qsizetype kTrailer = 32;
    if (!data.startsWith("bplist") || data.size() < 8 + kTrailer)
        return false;
    const quint64 size = quint64(data.size());
    const qsizetype trailer = data.size() - kTrailer;
    const int offsetSize = quint8(data.at(trailer + 6));
    const int refSize = quint8(data.at(trailer + 7));
    const quint64 objects = readBigEndian(data, trailer + 8, 8);
    const quint64 table = readBigEndian(data, trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || table > quint64(trailer)
        || objects > (quint64(trailer) - table) / quint64(offsetSize))
        return false; // the library refuses it
    const auto offsetOf = [&](quint64 index) {
        return readBigEndian(data, qsizetype(table + index * quint64(offsetSize)), offsetSize);
    };
    const auto keyHoldsNul = [&](quint64 ref) {
        int kind = 0;
        quint64 count = 0;
        quint64 body = 0;
        if (ref >= objects || !binaryObjectHeader(data, offsetOf(ref), &kind, &count, &body) || kind != 0x6)
            return false;
        const quint64 units = std::min(count, (size - std::min(size, body)) / 2);
        for (quint64 i = 0; i < units; ++i) {
            if (data.at(qsizetype(body + 2 * i)) == 0 && data.at(qsizetype(body + 2 * i + 1)) == 0)
                return true;
        }
        return false;
    };
    for (quint64 index = 0; index < objects; ++index) {
        int kind = 0;
        quint64 count = 0;
        quint64 body = 0;
        if (!binaryObjectHeader(data, offsetOf(index), &kind, &count, &body) || kind != 0xD)
            continue;
        // The keys' references come first, then the values'.
        const quint64 keys = std::min(count, (size - std::min(size, body)) / quint64(refSize));
        for (quint64 i = 0; i < keys; ++i) {
            if (keyHoldsNul(readBigEndian(data, qsizetype(body + i * quint64(refSize)), refSize)))
                return true;
        }
    }
    return false;
}

} // namespace

bool PropertyList::isValid(const QVariant &root)
{
    PlistHolder holder{toNode(root)};
    return holder.node != nullptr;
}

QByteArray PropertyList::serialize(const QVariant &root, Format format)
{
    PlistHolder holder{toNode(root)};
    if (!holder.node)
        return {};
    char *out = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml)
        plist_to_xml(holder.node, &out, &length);
    else
        plist_to_bin(holder.node, &out, &length);
    if (!out)
        return {};
    QByteArray bytes(out, qsizetype(length));
    if (format == Format::Xml)
        plist_to_xml_free(out);
    else
        plist_to_bin_free(out);
    return bytes;
}

std::optional<QVariant> PropertyList::parse(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    if (binaryKeyHoldsNul(data))
        return std::nullopt;
    PlistHolder holder;
    plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &holder.node);
    if (!holder.node)
        return std::nullopt;
    bool ok = true;
    QVariant value = fromNode(holder.node, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QVariant> PropertyList::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

bool PropertyList::writeFile(const QString &path, const QVariant &root, Format format)
{
    const QByteArray bytes = serialize(root, format);
    if (bytes.isNull())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
