#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Files and folders of the user's state that only the user may read: the
// folders are made 0700 and the files 0600, whatever the umask says.
class PrivateFile
{
public:
    // Writes the whole file atomically (a reader sees the old file or the
    // new one), readable by its owner only from the first byte on. False,
    // leaving the old file as it was, when the bytes could not all be
    // written.
    static bool write(const QString &path, const QByteArray &data);
    // Makes the folder (and its missing parents) and restricts it to its
    // owner. False when it does not exist afterwards.
    static bool makeFolder(const QString &path);
    // Restricts an existing file to its owner (0600); nothing when there is
    // no such file.
    static void restrict(const QString &path);
};

} // namespace platform
