/*
 * Formats the arguments printf-style, cuts the source path down to its file name and writes
 * position and message as one qInfo() line.
 */
#include "foundation/ZNLog.h"

#include <QDebug>
#include <QFileInfo>
#include <QString>

#include <cstdarg>

void ZNLog::file(const char *sourceFile, const char *function, int lineNumber, const char *format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    const QString message = QString::vasprintf(format, args);
    va_end(args);
    const QString name = QFileInfo(QString::fromUtf8(sourceFile ? sourceFile : "")).fileName();
    // noquote() keeps QDebug from putting the text in quotes and escaping it.
    qInfo().noquote() << QStringLiteral("%1:%2 %3; %4")
                             .arg(name)
                             .arg(lineNumber)
                             .arg(QString::fromUtf8(function ? function : ""), message);
}
