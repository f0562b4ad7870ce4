#include "platform/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
    const QString path = QDir(root()).filePath(name);
    // Asked on every file access: a look is cheaper than a failed mkdir.
    if (!QFileInfo(path).isDir())
        QDir().mkpath(path);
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
