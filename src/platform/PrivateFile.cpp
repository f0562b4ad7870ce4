#include "platform/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {
namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

bool folderFor(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    return QFileInfo(folder).isDir() || PrivateFile::makeFolder(folder);
}

} // namespace

bool PrivateFile::write(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!folderFor(path) || !open(file))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool PrivateFile::open(QSaveFile &file)
{
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before a byte is written: the new file is never readable by others.
    if (!file.setPermissions(kOwnerFile)) {
        file.cancelWriting();
        return false;
    }
    return true;
}

bool PrivateFile::copy(const QString &from, const QString &to)
{
    QFile source(from);
    if (!QFileInfo(from).isFile() || !source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(to);
    if (!open(target))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0 || (n > 0 && target.write(buffer, n) != n)) {
            target.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
    }
    return target.commit();
}

bool PrivateFile::makeFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo(absolute).isDir()) {
        // Each missing folder is made its owner's from the start; the ones
        // that exist already stay as they are.
        QStringList missing;
        QString at = absolute;
        while (!QFileInfo(at).exists()) {
            missing.prepend(at);
            const QString parent = QFileInfo(at).absolutePath();
            if (parent == at)
                break;
            at = parent;
        }
        for (const QString &folder : std::as_const(missing)) {
            if (!QDir().mkdir(folder, kOwnerFolder) && !QFileInfo(folder).isDir())
                return false;
        }
    }
    QFile::setPermissions(absolute, kOwnerFolder);
    return QFileInfo(absolute).isDir();
}

void PrivateFile::restrict(const QString &path)
{
    if (QFileInfo(path).isFile())
        QFile::setPermissions(path, kOwnerFile);
}

bool PrivateFile::prepare(const QString &path)
{
    if (QFileInfo(path).isFile()) {
        restrict(path);
        return true;
    }
    if (QFileInfo::exists(path) || !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return false;
    QFile file(path);
    // NewOnly: a file made meanwhile by another is not taken over.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile))
        return QFileInfo(path).isFile();
    file.close();
    return true;
}

} // namespace platform
