#pragma once

#include <QByteArray>
#include <QString>

// Text and data under the block cipher's data key (VTCipherConfig::dataKey),
// with Base64 forms, and AES-256 under a caller's key. The block cipher only
// obfuscates (see VTCipherConfig); AES-256 is the one to use for secrets.
//
// A null argument gives a null result. Enciphered data has the padded length
// (a multiple of 8); deciphered data keeps the zero padding.
class VTAES
{
public:
    static QByteArray VTAES_JIAMIFromData(const QByteArray &data);
    static QByteArray VTAES_JIEMIToData(const QByteArray &data);
    static QByteArray VTAES_JIAMIFromString(const QString &text);
    // Deciphers and reads UTF-8 up to the first zero byte; null for bytes
    // that are not UTF-8.
    static QString VTAES_JIEMIToString(const QByteArray &data);

    static QString VTAESBase64Encode(const QString &text);
    // Null when the text is not well-formed Base64.
    static QString VTAESBase64Decode(const QString &base64);
    static QByteArray VTAESBase64EncodeFileData(const QByteArray &data);
    static QByteArray VTAESBase64DecodeFileData(const QByteArray &base64);

    // AES-256-CBC (NSDataVTCAES256); a null key refuses with a null result.
    static QByteArray VTAES256EncryptData(const QByteArray &data, const QString &key);
    static QByteArray VTAES256DecryptData(const QByteArray &data, const QString &key);

    // Round-trips fifty texts through the Base64 forms and writes each
    // failure and the count to the console; answers the count.
    static int AESTest();
};
