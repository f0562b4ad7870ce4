#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Building byte buffers and their checksums.
namespace NSMutableDataBYTES {

void append8B(QByteArray &data, std::int8_t value);
void appendU8B(QByteArray &data, std::uint8_t value);
void appendByte(QByteArray &data, int value);   // its low byte
void append16BE(QByteArray &data, int value);   // low 16 bits, big-endian
void append16LE(QByteArray &data, int value);   // low 16 bits, little-endian
void append32BE(QByteArray &data, int value);
void appendUTF8String(QByteArray &data, const QString &text);  // no terminating zero

// CRC-16/MODBUS: reflected polynomial 0x8005, initial 0xFFFF, no final XOR
// ("123456789" gives 0x4B37; no bytes give 0xFFFF).
std::uint16_t crc16(const QByteArray &data);

// The XOR of all bytes (not a cyclic check): 0 for no bytes; for a null
// QByteArray (no byte storage) a console line and 255.
std::uint8_t crc8(const QByteArray &data);

} // namespace NSMutableDataBYTES
