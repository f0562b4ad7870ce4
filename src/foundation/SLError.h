#pragma once

#include <QString>
#include <QVariantMap>

// An error of the SQLite wrapper: domain "sqlite", the primary result code
// (or -1 for a value that can't be bound), and in userInfo "Code" (the whole
// extended code, qint64) and "Message" (the library's text).
struct SLError
{
    QString domain;
    int code = 0;
    QVariantMap userInfo;
};
