#include "shell/EditionConfig.h"

#include "platform/AppFolders.h"

#include <QFileInfo>
#include <QSettings>

QString EditionConfig::defaultPath()
{
    return platform::AppFolders::preferences() + QStringLiteral("/edition.ini");
}

EditionConfig EditionConfig::load(const QString &path)
{
    EditionConfig config;
    if (!QFileInfo(path).isFile())
        return config;
    QSettings file(path, QSettings::IniFormat);
    const QStringList keys = file.allKeys();
    for (const QString &key : keys) {
        const QString value = file.value(key).toString().trimmed();
        if (!value.isEmpty())
            config.mValues.insert(key, value);
    }
    return config;
}

QString EditionConfig::value(const char *key) const
{
    return mValues.value(QString::fromLatin1(key));
}

void EditionConfig::setValue(const char *key, const QString &value)
{
    const QString name = QString::fromLatin1(key);
    if (value.trimmed().isEmpty())
        mValues.remove(name);
    else
        mValues.insert(name, value.trimmed());
}
