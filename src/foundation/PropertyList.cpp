#include "foundation/PropertyList.h"

#include "foundation/AtomicFile.h"
#include "foundation/VariantDescription.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>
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

// How deep containers may nest, the root being the first level: the
// library reads and frees its trees recursively, and so does the conversion.
constexpr int kMaxDepth = PropertyList::kMaxDepth;

bool isContainer(plist_type type)
{
    return type == PLIST_DICT || type == PLIST_ARRAY;
}

QVariant fromNode(plist_t node, int depth, bool *ok)
{
    if (!*ok)
        return {};
    if (isContainer(plist_get_node_type(node)) && depth > kMaxDepth) {
        *ok = false;
        return {};
    }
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
            map.insert(name, fromNode(child, depth + 1, ok));
        }
        std::free(iter);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n && *ok; ++i)
            list.append(fromNode(plist_array_get_item(node, i), depth + 1, ok));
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

// Binary lists are checked before the library reads them, which it does by
// expanding every reference into a node of its own, recursing once per level,
// and asserting on a dictionary key holding a NUL character (only a UTF-16
// key can hold one). A list is refused when its trailer doesn't hold together
// (an offset or reference width other than 1, 2, 4 or 8 bytes, which the
// library reads as one byte where the check would read them whole, or an
// offset table that doesn't fit between the header and the trailer), when a
// key holds a NUL character, when its containers nest deeper than kMaxDepth
// once every reference is expanded, when references go in a circle or past
// the objects, or when its references would expand into more nodes than the
// list has bytes: a list written as a tree never does, each node costing at
// least the byte of its reference, while objects shared by many references
// would multiply without end. Every object is visited once, however many
// references or offset-table entries point at it, so the check costs what the
// bytes cost.
class BinaryListCheck
{
public:
    explicit BinaryListCheck(const QByteArray &data) : mData(data), mSize(quint64(data.size())) {}

    // Whether the library may read the list.
    bool passes()
    {
        constexpr quint64 kHeader = 8;
        constexpr quint64 kTrailer = 32;
        if (mSize < kHeader + kTrailer)
            return false;
        const quint64 trailer = mSize - kTrailer;
        mOffsetSize = quint8(mData.at(qsizetype(trailer + 6)));
        mRefSize = quint8(mData.at(qsizetype(trailer + 7)));
        mObjects = readBigEndian(mData, qsizetype(trailer + 8), 8);
        const quint64 top = readBigEndian(mData, qsizetype(trailer + 16), 8);
        mTable = readBigEndian(mData, qsizetype(trailer + 24), 8);
        const auto isWidth = [](int width) { return width == 1 || width == 2 || width == 4 || width == 8; };
        if (!isWidth(mOffsetSize) || !isWidth(mRefSize) || mTable < kHeader || mTable > trailer
            || mObjects > (trailer - mTable) / quint64(mOffsetSize) || top >= mObjects)
            return false;
        return walk(offsetOf(top));
    }

private:
    struct Container
    {
        quint64 offset = 0;
        quint64 refs = 0; // keys' references first in a dictionary, then the values'
        quint64 keys = 0;
        quint64 body = 0;
        quint64 next = 0;
        quint64 nodes = 1; // this one and what its references expand to so far
        int height = 1;    // the container levels of its expansion so far, its own included
    };
    // An object seen, by offset: what its expansion costs, or nothing while
    // it is being walked.
    struct Seen
    {
        quint64 nodes = 0;
        int height = 0; // 0 for an object that is no container
    };
    QHash<quint64, std::optional<Seen>> mSeen;
    QHash<quint64, bool> mKeyHoldsNul;

    quint64 offsetOf(quint64 index) const
    {
        return readBigEndian(mData, qsizetype(mTable + index * quint64(mOffsetSize)), mOffsetSize);
    }

    // The container at `offset`; false for any other object.
    bool containerAt(quint64 offset, Container *container, bool *broken) const
    {
        int kind = 0;
        quint64 count = 0;
        quint64 body = 0;
        if (offset >= mSize) {
            *broken = true;
            return false;
        }
        const int marker = quint8(mData.at(qsizetype(offset))) >> 4;
        if (marker != 0xA && marker != 0xC && marker != 0xD)
            return false;
        if (!binaryObjectHeader(mData, offset, &kind, &count, &body)) {
            *broken = true;
            return false;
        }
        const quint64 room = (mSize - std::min(mSize, body)) / quint64(mRefSize);
        const quint64 refs = kind == 0xD ? (count > room / 2 ? room + 1 : 2 * count) : count;
        if (refs > room) {
            *broken = true;
            return false;
        }
        *container = Container{offset, refs, kind == 0xD ? count : 0, body, 0, 1, 1};
        return true;
    }

    bool keyHoldsNul(quint64 offset)
    {
        const auto seen = mKeyHoldsNul.constFind(offset);
        if (seen != mKeyHoldsNul.constEnd())
            return seen.value();
        bool holds = false;
        int kind = 0;
        quint64 count = 0;
        quint64 body = 0;
        if (binaryObjectHeader(mData, offset, &kind, &count, &body) && kind == 0x6) {
            const quint64 units = std::min(count, (mSize - std::min(mSize, body)) / 2);
            for (quint64 i = 0; i < units && !holds; ++i)
                holds = mData.at(qsizetype(body + 2 * i)) == 0 && mData.at(qsizetype(body + 2 * i + 1)) == 0;
        }
        mKeyHoldsNul.insert(offset, holds);
        return holds;
    }

    // Walks the objects below the top one depth first, without recursion. An
    // object reached again adds its expansion where it is reached: its nodes,
    // and its height below the container that reaches it (the library copies
    // it there whole), so a chain first reached from near the top can't nest
    // deeper when a deep container reaches it later.
    bool walk(quint64 top)
    {
        const quint64 budget = std::max<quint64>(mSize, 1024);
        bool broken = false;
        Container root;
        if (!containerAt(top, &root, &broken))
            return !broken;
        std::vector<Container> path{root};
        mSeen.insert(top, std::nullopt);
        while (!path.empty()) {
            Container &at = path.back();
            if (at.next == at.refs) {
                const Container done = at;
                path.pop_back();
                if (done.nodes > budget)
                    return false;
                mSeen.insert(done.offset, Seen{done.nodes, done.height});
                if (!path.empty()) {
                    path.back().nodes += done.nodes;
                    path.back().height = std::max(path.back().height, done.height + 1);
                }
                continue;
            }
            const quint64 ref = readBigEndian(mData, qsizetype(at.body + at.next * quint64(mRefSize)), mRefSize);
            const bool isKey = at.next < at.keys;
            ++at.next;
            if (ref >= mObjects)
                return false;
            const quint64 offset = offsetOf(ref);
            if (isKey && keyHoldsNul(offset))
                return false;
            const auto seen = mSeen.constFind(offset);
            if (seen != mSeen.constEnd()) {
                if (!seen.value())
                    return false; // a circle
                // `at` stands at level path.size(), its copy of the object
                // one below.
                if (path.size() + size_t(seen.value()->height) > size_t(kMaxDepth))
                    return false;
                at.nodes += seen.value()->nodes;
                at.height = std::max(at.height, seen.value()->height + 1);
            } else {
                Container child;
                if (containerAt(offset, &child, &broken)) {
                    if (path.size() >= size_t(kMaxDepth))
                        return false;
                    mSeen.insert(offset, std::nullopt);
                    path.push_back(child);
                    continue;
                }
                if (broken)
                    return false;
                at.nodes += 1;
            }
            if (at.nodes > budget)
                return false;
        }
        return true;
    }

    const QByteArray &mData;
    const quint64 mSize;
    int mOffsetSize = 0;
    int mRefSize = 0;
    quint64 mObjects = 0;
    quint64 mTable = 0;
};

// XML lists are checked before the library reads them: its reader builds the
// whole tree before the conversion sees it, and the library frees a tree
// recursively, so a deep list would overflow the stack before its depth is
// checked. The check follows the reader's own grammar, in one pass over the
// bytes: "<?…?>" (quoted text skipped), "<!--…-->", "<!DOCTYPE …>" with its
// "[…]>" part (quoted text skipped), tags whose attributes may quote ">",
// "<x/>" for an empty element, and the text of a value, which may hold
// comments and "<![CDATA[…]]>" sections before its end tag. Only dict and
// array elements nest; an empty one opens no level, except as the first
// element, which then takes every later element (the reader does so). A list
// is refused when a container would stand deeper than kMaxDepth, and
// wherever the reader would stop with an error (an unknown tag, an end tag
// that isn't the open one, a section that doesn't end), so no reading of the
// bytes can nest deeper than the check counted. Reading stops where the
// reader stops: after the first element when it is no container, once the
// first container is closed, or at a second "<plist>" after the end.
class XmlListCheck
{
public:
    explicit XmlListCheck(const QByteArray &data) : mData(data), mEnd(data.size()) {}

    bool passes()
    {
        while (true) {
            skipSpace();
            if (mPos >= mEnd)
                return true;
            if (mData.at(mPos) != '<' || ++mPos >= mEnd)
                return false;
            const char c = mData.at(mPos);
            if (c == '?') {
                if (!skipTo("?>", true))
                    return false;
                continue;
            }
            if (c == '!') {
                if (!skipDeclaration())
                    return false;
                continue;
            }
            switch (readTag()) {
            case Step::Refuse: return false;
            case Step::Done: return true;
            case Step::Next: break;
            }
        }
    }

private:
    enum class Step { Next, Done, Refuse };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool startsAt(qsizetype at, const char *text, qsizetype length) const
    {
        return at <= mEnd - length && std::memcmp(mData.constData() + at, text, size_t(length)) == 0;
    }

    void skipSpace()
    {
        while (mPos < mEnd && isSpace(mData.at(mPos)))
            ++mPos;
    }

    // Past the quoted text starting at mPos; false when the quote never ends.
    bool skipQuoted()
    {
        const qsizetype close = mData.indexOf('"', mPos + 1);
        if (close < 0) {
            mPos = mEnd;
            return false;
        }
        mPos = close + 1;
        return true;
    }

    // Past the next `marker` (outside quotes when `quotes`).
    bool skipTo(const char *marker, bool quotes)
    {
        const qsizetype length = qsizetype(std::strlen(marker));
        while (mPos < mEnd) {
            if (startsAt(mPos, marker, length)) {
                mPos += length;
                return true;
            }
            if (quotes && mData.at(mPos) == '"') {
                if (!skipQuoted())
                    return false;
                continue;
            }
            ++mPos;
        }
        return false;
    }

    // To the next of `stops` (outside quotes when `quotes`); false at the end.
    bool findAny(const char *stops, bool quotes)
    {
        while (mPos < mEnd) {
            const char c = mData.at(mPos);
            if (quotes && c == '"') {
                if (!skipQuoted())
                    return false;
                continue;
            }
            if (std::strchr(stops, c) && c != '\0')
                return true;
            ++mPos;
        }
        return false;
    }

    // "<!--…-->" or "<!DOCTYPE …>" at mPos (on the "!").
    bool skipDeclaration()
    {
        if (startsAt(mPos, "!--", 3) && mEnd - mPos > 3) {
            mPos += 3;
            return skipTo("-->", false);
        }
        if (!startsAt(mPos, "!DOCTYPE", 8) || mEnd - mPos <= 8)
            return false;
        mPos += 8;
        while (true) {
            if (!findAny(" \t\r\n[>", true))
                return false;
            const char c = mData.at(mPos);
            if (c == '[')
                return skipTo("]>", true);
            if (c == '>') {
                ++mPos;
                return true;
            }
            skipSpace();
            if (mPos >= mEnd)
                return true; // nothing follows to read
        }
    }

    // The text of a value element up to and past its end tag `</name>`.
    bool skipText(const QByteArray &name)
    {
        while (true) {
            const qsizetype open = mData.indexOf('<', mPos);
            if (open < 0 || open + 1 >= mEnd)
                return false;
            mPos = open + 1;
            if (mData.at(mPos) == '/')
                break;
            if (mData.at(mPos) != '!')
                return false;
            if (startsAt(mPos, "!--", 3)) {
                mPos += 3;
                if (!skipTo("-->", false))
                    return false;
            } else if (startsAt(mPos, "![CDATA[", 8)) {
                mPos += 8;
                if (!skipTo("]]>", false))
                    return false;
            } else {
                return false;
            }
        }
        ++mPos;
        if (!startsAt(mPos, name.constData(), name.size()))
            return false;
        mPos += name.size();
        skipSpace();
        if (mPos >= mEnd || mData.at(mPos) != '>')
            return false;
        ++mPos;
        return true;
    }

    // The tag after the "<" before mPos.
    Step readTag()
    {
        const qsizetype start = mPos;
        if (!findAny(" \r\n\t<>", false))
            return Step::Refuse;
        QByteArray name = mData.mid(start, mPos - start);
        if (mData.at(mPos) != '>' && (!findAny("<>", true) || mData.at(mPos) != '>'))
            return Step::Refuse;
        const bool empty = mData.at(mPos - 1) == '/';
        if (empty && mPos - start - 1 < name.size())
            name.truncate(mPos - start - 1);
        ++mPos;

        if (name == "plist") {
            if (mOpen.isEmpty() && mRootSeen)
                return Step::Done;
            if (empty)
                return Step::Refuse;
            mOpen.append('p');
            return Step::Next;
        }
        if (name.startsWith('/')) {
            const char kind = name == "/plist" ? 'p' : name == "/dict" ? 'd' : name == "/array" ? 'a' : 0;
            if (!kind || mOpen.isEmpty() || mOpen.back() != kind)
                return Step::Refuse;
            mOpen.chop(1);
            if (kind == 'p')
                return Step::Next;
            --mContainers;
            // The first container closed: the reader is done.
            return mContainers == 0 && !mEmptyRoot ? Step::Done : Step::Next;
        }
        if (name == "dict" || name == "array") {
            const int level = mContainers + (mEmptyRoot ? 1 : 0) + 1;
            if (level > kMaxDepth)
                return Step::Refuse;
            if (!empty) {
                mOpen.append(name == "dict" ? 'd' : 'a');
                ++mContainers;
            } else if (!mRootSeen) {
                mEmptyRoot = true;
            }
            mRootSeen = true;
            return Step::Next;
        }
        static const QByteArray kValues[] = {"key",  "string", "integer", "real",
                                             "true", "false",  "data",    "date"};
        if (std::find(std::begin(kValues), std::end(kValues), name) == std::end(kValues))
            return Step::Refuse;
        if (!empty && !skipText(name))
            return Step::Refuse;
        if (!mRootSeen)
            return Step::Done; // a list of one value
        return Step::Next;
    }

    const QByteArray &mData;
    const qsizetype mEnd;
    qsizetype mPos = 0;
    // The open plist, dict and array elements, innermost last.
    QByteArray mOpen;
    int mContainers = 0;
    bool mRootSeen = false;
    bool mEmptyRoot = false;
};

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
    const bool passes =
        data.startsWith("bplist00") ? BinaryListCheck(data).passes() : XmlListCheck(data).passes();
    if (!passes)
        return std::nullopt;
    PlistHolder holder;
    plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &holder.node);
    if (!holder.node)
        return std::nullopt;
    bool ok = true;
    QVariant value = fromNode(holder.node, 1, &ok);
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
    return AtomicFile::write(path, bytes);
}
