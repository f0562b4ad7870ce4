#pragma once

#include <QString>

// File and folder sizes in bytes. A link counts with its own size; links are
// never followed into what they point at.
class UtilFile
{
public:
    // 0 when nothing is there; else the item's own size.
    static qint64 fileSizeAtPath1(const QString &path);
    // The size from the file system's status of the path itself; 0 on failure.
    static qint64 fileSizeAtPath2(const QString &path);
    // 0 when nothing is there; else the sum over every item below the folder
    // at any depth (folders count with their own size).
    static qint64 folderSizeAtPath1(const QString &path);
    static qint64 folderSizeAtPath2(const QString &path);
    // The same by walking the folder with the C library: files and links add
    // their size, folders their own size and their content; entry paths are
    // limited to 2048 bytes (longer ones are skipped).
    static qint64 _folderSizeAtPath(const char *path);
    static qint64 folderSizeAtPath3(const QString &path);
};
