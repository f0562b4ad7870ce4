// Keyed archives as read back from user defaults and files. The checksum
// only guards against damage, so most inputs are given a right one: the
// payload is what a crafted file controls.
#include "FuzzSupport.h"

#include "platform/KeyedArchive.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const bool raw = fuzz::pick(data, size, 4) == 0;
    const QByteArray payload = fuzz::bytes(data, size);
    if (raw) {
        platform::KeyedArchive::unarchive(payload);
        return 0;
    }
    QByteArray archive("DRVKARCH");
    QDataStream out(&archive, QIODevice::Append);
    out << platform::KeyedArchive::formatVersion << quint32(QDataStream::Qt_6_4) << quint32(payload.size());
    const QByteArray sum = QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    out.writeRawData(sum.constData(), int(sum.size()));
    out.writeRawData(payload.constData(), int(payload.size()));
    if (const auto map = platform::KeyedArchive::unarchive(archive))
        platform::KeyedArchive::archive(*map);
    return 0;
}
