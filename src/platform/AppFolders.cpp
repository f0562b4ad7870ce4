#include "platform/AppFolders.h"

#include "platform/PrivateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

namespace platform {

QString AppFolders::root()
{
    const QString home = qEnvironmentVariable("DRAVIK_HOME");
    if (!home.isEmpty())
        return home;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString AppFolders::sub(const QString &name)
{
    const QString home = root();
    const QString path = QDir(home).filePath(name);
    // Asked on every file access: each folder is made, or restricted to the
    // user when an older version left it readable by others, once.
    static QMutex lock;
    static QSet<QString> made;
    QMutexLocker locker(&lock);
    if (!made.contains(path) || !QFileInfo(path).isDir()) {
        PrivateFile::makeFolder(home);
        PrivateFile::makeFolder(path);
        made.insert(path);
    }
    return path;
}

QString AppFolders::documents() { return sub(QStringLiteral("Documents")); }
QString AppFolders::caches() { return sub(QStringLiteral("Caches")); }
QString AppFolders::temp() { return sub(QStringLiteral("tmp")); }
QString AppFolders::preferences() { return sub(QStringLiteral("Preferences")); }

QString AppFolders::resources()
{
    const QString override = qEnvironmentVariable("DRAVIK_RESOURCES");
    if (!override.isEmpty())
        return override;
#ifdef DRAVIK_RESOURCE_DIR
    return QStringLiteral(DRAVIK_RESOURCE_DIR);
#else
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../resources"));
#endif
}

QString AppFolders::resource(const QString &name)
{
    return QDir(resources()).filePath(name);
}

} // namespace platform
