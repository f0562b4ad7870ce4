/*
 * Turns a map of variants into a checked block of bytes and back, in memory or through a file.
 * Writing serialises the map first, because the header in front of it carries the payload's length
 * and digest. Reading passes a row of gates, each ending in nullopt: the header fields, the exact
 * length, the digest, then a walk by PayloadCheck over the raw bytes. Qt's decoder sees the
 * payload only after all of them. The walk mirrors the stream layout of one QDataStream version,
 * so that version and the sizes in the walk have to change together.
 */
#include "platform/KeyedArchive.h"

#include "platform/PrivateFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace platform {
namespace {

constexpr char magic[] = "DRVKARCH";
// The array includes the terminating zero, which is not written: 9 - 1 = 8 bytes.
constexpr qsizetype magicSize = sizeof(magic) - 1;
// Fixed, not the newest version of the Qt in use, so that the same map gives the same layout after
// Qt is upgraded.
constexpr int streamVersion = QDataStream::Qt_6_4;
// A SHA-256 sum in bytes; with it the header comes to 8 + 4 + 4 + 4 + 32 = 52 bytes.
constexpr qsizetype digestSize = 32;
// magic, format version, stream version, payload length, digest
constexpr qsizetype headerSize = magicSize + 4 + 4 + 4 + digestSize;
// Archives live in user defaults and small files; anything larger is not ours.
constexpr qsizetype maxPayload = 256 * 1024 * 1024;

QByteArray digest(QByteArrayView payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
}

// A walk over a payload's stream form before Qt decodes it. The checksum
// guards against damage, not against a crafted file, and Qt's stream reader
// trusts the sizes it reads: a list reserves room for the count it is told,
// and nesting recurses without limit. So every size is checked against the
// bytes that remain and the depth is bounded; anything else (an unknown
// type) is refused as well.
class PayloadCheck
{
public:
    explicit PayloadCheck(QByteArrayView bytes) : mBytes(bytes) {}

    // The map has to end on the last byte, so trailing bytes are refused too.
    bool rootMap() { return map(0) && mAt == mBytes.size(); }

private:
    // A nested container costs two levels, one for its variant and one for itself. The root map is
    // at 0, so the 32nd container inside it sits at 64 and passes only when empty, since its
    // elements would be at 65.
    static constexpr int kMaxDepth = 64;
    // The least a variant takes: its type id and its null flag.
    static constexpr qsizetype kMinVariant = 5;
    // The least a map entry takes: an empty key and a variant.
    static constexpr qsizetype kMinEntry = 4 + kMinVariant;

    qsizetype remaining() const { return mBytes.size() - mAt; }

    bool skip(qsizetype size)
    {
        // Comparing with the bytes left, not with mAt + size, keeps the test free of overflow. A
        // length that turned negative in the conversion to qsizetype is caught here as well.
        if (size < 0 || size > remaining())
            return false;
        mAt += size;
        return true;
    }

    bool readU32(quint32 *value)
    {
        if (remaining() < 4)
            return false;
        // QDataStream writes big-endian by default, so the first byte is the highest: 00 00 01 02
        // reads as 258. The unsigned view keeps bytes above 127 from being sign-extended.
        const auto *p = reinterpret_cast<const uchar *>(mBytes.data() + mAt);
        *value = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        mAt += 4;
        return true;
    }

    bool readS8(qint8 *value)
    {
        if (remaining() < 1)
            return false;
        *value = qint8(mBytes.at(mAt++));
        return true;
    }

    // A count of elements that each take at least `least` bytes.
    bool count(qsizetype least, quint32 *n)
    {
        // Dividing the remaining bytes avoids multiplying an unchecked count. With 90 bytes left
        // and at least 9 per entry, a count of 10 passes and 11 is refused before any loop starts.
        return readU32(n) && qsizetype(*n) <= remaining() / least;
    }

    // QByteArray and QString: a byte length, all ones for a null one.
    bool bytes(bool utf16 = false)
    {
        quint32 length = 0;
        if (!readU32(&length))
            return false;
        // Must come before the skip: the marker stands for no bytes at all, not for a length.
        if (length == 0xFFFFFFFF)
            return true;
        // A UTF-16 unit takes two bytes, so an odd byte length cannot be a string.
        if (utf16 && length % 2 != 0)
            return false;
        return skip(qsizetype(length));
    }

    bool string() { return bytes(true); }

    bool map(int depth)
    {
        quint32 n = 0;
        if (depth > kMaxDepth || !count(kMinEntry, &n))
            return false;
        for (quint32 i = 0; i < n; ++i) {
            if (!string() || !variant(depth + 1))
                return false;
        }
        return true;
    }

    bool list(int depth)
    {
        quint32 n = 0;
        if (depth > kMaxDepth || !count(kMinVariant, &n))
            return false;
        for (quint32 i = 0; i < n; ++i) {
            if (!variant(depth + 1))
                return false;
        }
        return true;
    }

    bool stringList()
    {
        quint32 n = 0;
        // An element takes at least the 4 bytes of its own length. No depth is passed because
        // strings cannot nest.
        if (!count(4, &n))
            return false;
        for (quint32 i = 0; i < n; ++i) {
            if (!string())
                return false;
        }
        return true;
    }

    bool dateTime()
    {
        qint8 spec = 0;
        // Eight bytes of date and four of time come first, then one byte that tells how the time
        // relates to UTC and so what follows.
        if (!skip(8 + 4) || !readS8(&spec))
            return false;
        switch (spec) {
        case Qt::OffsetFromUTC:
            return skip(4);
        case Qt::TimeZone: {
            // The zone's id; a fixed offset spells itself out.
            const qsizetype at = mAt;
            if (!string())
                return false;
            // Steps over the 4-byte length to the id's raw UTF-16 bytes; a null id gives an empty
            // view.
            const QByteArrayView id = mBytes.sliced(at + 4, mAt - at - 4);
            // The 13 letters in big-endian UTF-16, 26 bytes. The size is given because the text
            // holds zero bytes, at which a plain C string would end. Any other id is the whole
            // zone; this one is followed by the fields that define the offset.
            static const QByteArray kOffset = QByteArray("\0O\0f\0f\0s\0e\0t\0F\0r\0o\0m\0U\0t\0c", 26);
            if (QByteArray::fromRawData(id.data(), id.size()) != kOffset)
                return true;
            return string() && skip(4) && string() && string() && skip(4) && string();
        }
        default:
            return true;
        }
    }

    // Walks one variant: type id, null flag, then the value. The flag is only stepped over, since
    // the value's bytes are walked whether it is set or not.
    bool variant(int depth)
    {
        quint32 type = 0;
        qint8 isNull = 0;
        if (depth > kMaxDepth || !readU32(&type) || !readS8(&isNull))
            return false;
        switch (type) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return true;
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return skip(1);
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::QChar:
            return skip(2);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::QTime:
            return skip(4);
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float: // written in double precision
        case QMetaType::QDate:
        case QMetaType::QSize:
        case QMetaType::QPoint:
            return skip(8);
        // One byte for the colour model and five 16-bit components, 11 bytes in all.
        case QMetaType::QColor:
            return skip(1 + 5 * 2);
        case QMetaType::QUuid:
        case QMetaType::QSizeF:
        case QMetaType::QPointF:
        case QMetaType::QRect:
            return skip(16);
        case QMetaType::QRectF:
            return skip(32);
        case QMetaType::QString:
            return string();
        case QMetaType::QByteArray:
        case QMetaType::QUrl:
            return bytes();
        case QMetaType::QStringList:
            return stringList();
        case QMetaType::QVariantList:
            return list(depth + 1);
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            return map(depth + 1);
        case QMetaType::QDateTime:
            return dateTime();
        // The length of an unlisted type is unknown, so the walk cannot go on. A type newly stored
        // in archives needs a case here, or its archive reads back as nullopt.
        default:
            return false;
        }
    }

    QByteArrayView mBytes;
    qsizetype mAt = 0;
};

} // namespace

QByteArray KeyedArchive::archive(const QVariantMap &root)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(streamVersion);
        out << root;
    }

    QByteArray data;
    data.reserve(headerSize + payload.size());
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    // Raw writes add no length prefix; the stream operator for a byte array would, and would shift
    // the fixed offsets unarchive() relies on.
    out.writeRawData(magic, int(magicSize));
    out << quint32(formatVersion) << quint32(streamVersion) << quint32(payload.size());
    const QByteArray sum = digest(payload);
    out.writeRawData(sum.constData(), int(sum.size()));
    out.writeRawData(payload.constData(), int(payload.size()));
    return data;
}

std::optional<QVariantMap> KeyedArchive::unarchive(const QByteArray &data)
{
    // The size is tested first so that the header reads and offsets below stay inside the data.
    if (data.size() < headerSize || !data.startsWith(QByteArrayView(magic, magicSize)))
        return std::nullopt;

    QDataStream in(data);
    in.setVersion(streamVersion);
    in.skipRawData(int(magicSize));
    quint32 version = 0, writtenStreamVersion = 0, length = 0;
    in >> version >> writtenStreamVersion >> length;
    if (in.status() != QDataStream::Ok || version != formatVersion || writtenStreamVersion != quint32(streamVersion))
        return std::nullopt;
    // The length must match exactly: 152 bytes of data need a payload length of 100, neither more
    // nor less.
    if (qsizetype(length) > maxPayload || qsizetype(length) != data.size() - headerSize)
        return std::nullopt;

    // Both arrays borrow the bytes of `data` without copying, which holds because `data` outlives
    // them here. The digest starts at 52 - 32 = 20.
    const QByteArray sum = QByteArray::fromRawData(data.constData() + headerSize - digestSize, digestSize);
    const QByteArray payload = QByteArray::fromRawData(data.constData() + headerSize, length);
    if (digest(payload) != sum || !PayloadCheck(payload).rootMap())
        return std::nullopt;

    QDataStream body(payload);
    body.setVersion(streamVersion);
    QVariantMap root;
    body >> root;
    // If Qt's reader and the walk disagree about a size, the decoded map is dropped, not returned
    // in part.
    if (body.status() != QDataStream::Ok || !body.atEnd())
        return std::nullopt;
    return root;
}

bool KeyedArchive::writeFile(const QString &path, const QVariantMap &root)
{
    if (!PrivateFile::write(path, archive(root))) {
        qWarning().noquote() << "archive write error:" << path;
        return false;
    }
    return true;
}

std::optional<QVariantMap> KeyedArchive::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Tested before readAll(), so an oversized file is never loaded into memory.
    if (file.size() > headerSize + maxPayload)
        return std::nullopt;
    return unarchive(file.readAll());
}

} // namespace platform
