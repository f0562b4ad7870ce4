#include "platform/KeyedArchive.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

namespace platform {
namespace {

constexpr char magic[] = "DRVKARCH";
constexpr qsizetype magicSize = sizeof(magic) - 1;
constexpr int streamVersion = QDataStream::Qt_6_4;
constexpr qsizetype digestSize = 32;
// magic, format version, stream version, payload length, digest
constexpr qsizetype headerSize = magicSize + 4 + 4 + 4 + digestSize;
// Archives live in user defaults and small files; anything larger is not ours.
constexpr qsizetype maxPayload = 256 * 1024 * 1024;

QByteArray digest(QByteArrayView payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
}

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
    out.writeRawData(magic, int(magicSize));
    out << quint32(formatVersion) << quint32(streamVersion) << quint32(payload.size());
    const QByteArray sum = digest(payload);
    out.writeRawData(sum.constData(), int(sum.size()));
    out.writeRawData(payload.constData(), int(payload.size()));
    return data;
}

std::optional<QVariantMap> KeyedArchive::unarchive(const QByteArray &data)
{
    if (data.size() < headerSize || !data.startsWith(QByteArrayView(magic, magicSize)))
        return std::nullopt;

    QDataStream in(data);
    in.setVersion(streamVersion);
    in.skipRawData(int(magicSize));
    quint32 version = 0, writtenStreamVersion = 0, length = 0;
    in >> version >> writtenStreamVersion >> length;
    if (in.status() != QDataStream::Ok || version != formatVersion || writtenStreamVersion != quint32(streamVersion))
        return std::nullopt;
    if (qsizetype(length) > maxPayload || qsizetype(length) != data.size() - headerSize)
        return std::nullopt;

    const QByteArray sum = QByteArray::fromRawData(data.constData() + headerSize - digestSize, digestSize);
    const QByteArray payload = QByteArray::fromRawData(data.constData() + headerSize, length);
    if (digest(payload) != sum)
        return std::nullopt;

    QDataStream body(payload);
    body.setVersion(streamVersion);
    QVariantMap root;
    body >> root;
    if (body.status() != QDataStream::Ok || !body.atEnd())
        return std::nullopt;
    return root;
}

bool KeyedArchive::writeFile(const QString &path, const QVariantMap &root)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "archive write error:" << path << file.errorString();
        return false;
    }
    const QByteArray data = archive(root);
    if (file.write(data) != data.size()) {
        qWarning().noquote() << "archive write error:" << path << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qWarning().noquote() << "archive write error:" << path << file.errorString();
        return false;
    }
    return true;
}

std::optional<QVariantMap> KeyedArchive::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > headerSize + maxPayload)
        return std::nullopt;
    return unarchive(file.readAll());
}

} // namespace platform
