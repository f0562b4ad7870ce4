/*
 * Builds byte buffers by appending to the caller's QByteArray and computes checksums over finished
 * ones. The functions keep no state, so the order of the append calls alone decides the byte
 * layout.
 */
#include "foundation/NSMutableDataBYTES.h"

#include <cstdio>

namespace NSMutableDataBYTES {

void append8B(QByteArray &data, std::int8_t value)
{
    data.append(char(value));
}

void appendU8B(QByteArray &data, std::uint8_t value)
{
    data.append(char(value));
}

void appendByte(QByteArray &data, int value)
{
    data.append(char(value & 0xFF));
}

void append16BE(QByteArray &data, int value)
{
    data.append(char((value >> 8) & 0xFF));
    data.append(char(value & 0xFF));
}

void append16LE(QByteArray &data, int value)
{
    data.append(char(value & 0xFF));
    data.append(char((value >> 8) & 0xFF));
}

void append32BE(QByteArray &data, int value)
{
    // Unsigned, so the right shifts bring in zeros for a negative value: -2 is appended as FF FF
    // FF FE.
    const auto v = std::uint32_t(value);
    data.append(char(v >> 24));
    data.append(char((v >> 16) & 0xFF));
    data.append(char((v >> 8) & 0xFF));
    data.append(char(v & 0xFF));
}

void appendUTF8String(QByteArray &data, const QString &text)
{
    data.append(text.toUtf8());
}

std::uint16_t crc16(const QByteArray &data)
{
    std::uint16_t crc = 0xFFFF;
    for (char c : data) {
        crc ^= std::uint8_t(c);
        // Lowest bit first, hence the right shift: from 0xFFFF, the first bit step of a zero byte
        // gives 0x7FFF ^ 0xA001 = 0xDFFE.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

std::uint8_t crc8(const QByteArray &data)
{
    if (data.isNull()) {
        std::printf("In  cor_ap_checksum the input pointer is null !!!! \n ");
        std::fflush(stdout);
        return 255;
    }
    std::uint8_t sum = 0;
    for (char c : data)
        sum ^= std::uint8_t(c);
    return sum;
}

} // namespace NSMutableDataBYTES
