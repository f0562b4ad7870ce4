#pragma once

#include <QByteArray>
#include <QString>

// AES-256 in CBC mode with an all-zero initialisation vector and PKCS#7
// padding (OpenSSL). The 32-byte key is the key text's UTF-8 bytes,
// zero-padded to 32 (and cut at 32 when longer).
//
// A null key text refuses (null result) rather than pass the data through in
// clear. Answers a null QByteArray when the cipher fails, e.g. on bad padding
// while deciphering.
namespace NSDataVTCAES256 {

QByteArray AES256EncryptWithKey(const QByteArray &data, const QString &key);
QByteArray AES256DecryptWithKey(const QByteArray &data, const QString &key);

// The cipher underneath: AES-256-CBC with PKCS#7 padding under a raw 32-byte
// key and 16-byte initialisation vector; null on any failure.
QByteArray aes256cbc(const QByteArray &data, const QByteArray &key, const QByteArray &iv, bool encipher);

} // namespace NSDataVTCAES256
