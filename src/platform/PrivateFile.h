#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace platform {

// Files and folders of the user's state that only the user may read: the
// folders are made 0700 and the files 0600, whatever the umask says, so that
// moving or copying one never widens it. Every writer of the state folder
// goes through these (AtomicFile, archives, the rule file, the download
// cache, databases).
class PrivateFile
{
public:
    // Writes the whole file atomically (a reader sees the old file or the
    // new one), readable by its owner only from the first byte on. False,
    // leaving the old file as it was, when the bytes could not all be
    // written. A missing folder is made (makeFolder()).
    static bool write(const QString &path, const QByteArray &data);
    // Opens a save file (not yet open) for writing, the new file its owner's
    // alone from the first byte on; the caller writes and then commits (or
    // cancels). False when it could not be opened so (its folder missing).
    static bool open(QSaveFile &file);
    // Copies a file into a new private file at `to` atomically. False,
    // leaving `to` as it was, when the copy could not be made whole (or the
    // folder of `to` is missing).
    static bool copy(const QString &from, const QString &to);
    // Makes the folder and every missing folder above it, each its owner's
    // alone, and restricts the folder itself. False when it does not exist
    // afterwards.
    static bool makeFolder(const QString &path);
    // Restricts an existing file to its owner (0600); nothing when there is
    // no such file.
    static void restrict(const QString &path);
    // A file about to be opened by a library that makes it with its own
    // permissions (SQLite): made empty and 0600 when missing from a folder
    // that exists, restricted when present. False when there is none
    // afterwards.
    static bool prepare(const QString &path);
};

} // namespace platform
