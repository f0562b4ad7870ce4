#pragma once

#include <QByteArray>
#include <QString>

// Digests and text forms of byte data. Digests and Base64 come from OpenSSL.
namespace NSDataEX {

QByteArray md5Digest(const QByteArray &data);        // 16 bytes
QString md5DigestString(const QByteArray &data);     // 32 lowercase hex digits
QByteArray sha1Digest(const QByteArray &data);       // 20 bytes

// Every byte as two lowercase hex digits: {0x0A, 0xFF} -> "0aff".
QString hexStringValue(const QByteArray &data);
// Every byte as lowercase hex without a leading zero: {0x0A, 0xFF} -> "aff".
QString normalStringValue(const QByteArray &data);

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
QString base64Encoded(const QByteArray &data);

// Lenient Base64 decoding: characters outside the alphabet are skipped,
// "=" ends the data (two or three characters of a last group give one or two
// bytes, a single one gives nothing), and a last group cut short without "="
// gives nothing.
QByteArray base64Decoded(const QByteArray &text);
QByteArray base64Decoded(const QString &text);

// Strict Base64 decoding: a null QByteArray unless `text` is well-formed
// Base64 (length a multiple of 4, padding only at the end).
QByteArray base64DecodedStrict(const QByteArray &text);

// URL-encodes the bytes into `buffer` of `capacity` characters: ASCII letters
// and digits are copied, a space becomes "+", every other byte "%XX". Output
// stops where it would leave no room for the terminating zero; answers the
// number of characters written, or 0 when an escape no longer fits (the
// buffer then holds what fitted, terminated).
int URLEncode(const QByteArray &data, char *buffer, int capacity);

// Writes every byte to standard output as "%#X ".
void print(const QByteArray &data);
// Writes the bytes as 8-, 16- or 32-bit units (unitSize 1, 2 or 4) in the
// machine's byte order as "%#X "; trailing bytes that make no whole unit
// follow one by one. Other unit sizes print nothing.
void printWithUint(const QByteArray &data, int unitSize);

} // namespace NSDataEX
