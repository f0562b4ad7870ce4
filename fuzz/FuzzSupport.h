#pragma once

// What every fuzz program needs before its first input: a Qt application
// (offscreen: the text helpers use Qt Gui) and a rule centre holding the
// shipped rule file, the way the client runs.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

class BBSParserCenter;

namespace fuzz {

void start();
// The shipped rules, loaded once.
BBSParserCenter *rules();

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A keyed archive around `payload` with the right header and checksum: the
// checksum only guards against damage, so the payload is what a crafted
// file controls.
QByteArray sealedKeyedArchive(const QByteArray &payload);

// Splits an input at its first byte: the byte picks one of `choices` and
// the rest is the input proper.
inline int pick(const uint8_t *&data, size_t &size, int choices)
{
    if (size == 0)
        return 0;
    const int choice = data[0] % choices;
    ++data;
    --size;
    return choice;
}

} // namespace fuzz
