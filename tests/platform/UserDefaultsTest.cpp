/*
 * Checks a settings store that keeps two layers: values written to an INI file, and registered
 * defaults that live in memory and answer where nothing is stored. Most tests give the store a
 * file in a temporary folder, so they share nothing. The shared instance takes its file from the
 * home folder in force when it is first used, so those tests set the home before they touch it and
 * use ScopedUserDefaults to get an instance of their own. The last test covers the permissions of
 * the folders and files that are made or found on the way.
 */
#include "platform/UserDefaults.h"

#include "platform/AppFolders.h"
#include "platform/KeyedArchive.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::UserDefaults;

TEST(UserDefaultsTest, RegisteredDefaultsAnswerOnlyWithoutAStoredValue)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("d.ini")));
    defaults.registerDefaults({{QStringLiteral("UserAgent"), QStringLiteral("registered")},
                               {QStringLiteral("APP_STARTUP"), 0}});

    EXPECT_EQ(defaults.value(QStringLiteral("UserAgent")).toString(), QStringLiteral("registered"));
    EXPECT_TRUE(defaults.contains(QStringLiteral("UserAgent")));
    // contains() counts a registered default while hasStoredValue() looks at the stored layer
    // alone, so the two differ here.
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("UserAgent")));
    EXPECT_FALSE(defaults.value(QStringLiteral("missing")).isValid());

    defaults.setValue(QStringLiteral("UserAgent"), QStringLiteral("stored"));
    EXPECT_EQ(defaults.value(QStringLiteral("UserAgent")).toString(), QStringLiteral("stored"));

    // A later registration replaces the earlier one but never a stored value.
    defaults.registerDefaults({{QStringLiteral("UserAgent"), QStringLiteral("again")}});
    EXPECT_EQ(defaults.value(QStringLiteral("UserAgent")).toString(), QStringLiteral("stored"));

    // Removing takes away the stored value alone, so the registration made last shows through:
    // "again", not "registered".
    defaults.remove(QStringLiteral("UserAgent"));
    EXPECT_EQ(defaults.value(QStringLiteral("UserAgent")).toString(), QStringLiteral("again"));

    defaults.setValue(QStringLiteral("APP_STARTUP"), 5);
    defaults.setValue(QStringLiteral("APP_STARTUP"), QVariant()); // a null value removes
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("APP_STARTUP")));
    // The stored 5 is gone and the registered 0 answers. Since toInt() on an invalid value gives 0
    // as well, the check on hasStoredValue() is what proves the removal.
    EXPECT_EQ(defaults.value(QStringLiteral("APP_STARTUP")).toInt(), 0);
}

TEST(UserDefaultsTest, ValuesPersistAcrossInstancesButRegistrationsDoNot)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("d.ini"));
    // The length is given because the data starts with a zero byte, where a C string would end:
    // three escaped bytes, a space and six letters make 10.
    const QByteArray archive("\x00\x01\xff binary", 10);
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC);
    // A map holding a list that holds another map, with text outside ASCII, so that nesting and
    // encoding both have to survive the file.
    const QVariantMap draft{{QStringLiteral("title"), QStringLiteral("标题")},
                            {QStringLiteral("images"), QVariantList{QVariantMap{{QStringLiteral("w"), 640}}}}};
    {
        // This instance ends with the block, before the file is opened again, so what the second
        // one reads has come from the file.
        UserDefaults defaults(file);
        defaults.registerDefaults({{QStringLiteral("only-registered"), true}});
        defaults.setValue(QStringLiteral("setting"), archive);
        defaults.setValue(QStringLiteral("APP_RATED"), false);
        defaults.setValue(QStringLiteral("APP_STARTUP"), 16);
        defaults.setValue(QStringLiteral("_global_Form_post_cache_"), draft);
        defaults.setValue(QStringLiteral("when"), when);
        // The slashes, colon and equals sign of this key have meanings of their own in INI files
        // and must come back as part of the key.
        defaults.setValue(QStringLiteral("list-cache/http://host/a?b=c"), QStringLiteral("rows"));
        EXPECT_TRUE(defaults.synchronize());
    }
    UserDefaults reopened(file);
    EXPECT_EQ(reopened.value(QStringLiteral("setting")).toByteArray(), archive);
    // A stored false has to be told from no value at all, as toBool() gives false for both.
    EXPECT_TRUE(reopened.hasStoredValue(QStringLiteral("APP_RATED")));
    EXPECT_FALSE(reopened.value(QStringLiteral("APP_RATED")).toBool());
    EXPECT_EQ(reopened.value(QStringLiteral("APP_STARTUP")).toInt(), 16);
    EXPECT_EQ(reopened.value(QStringLiteral("_global_Form_post_cache_")).toMap(), draft);
    EXPECT_EQ(reopened.value(QStringLiteral("when")).toDateTime(), when);
    EXPECT_EQ(reopened.value(QStringLiteral("list-cache/http://host/a?b=c")).toString(), QStringLiteral("rows"));
    EXPECT_FALSE(reopened.contains(QStringLiteral("only-registered")));
}

TEST(UserDefaultsTest, SharedInstanceFollowsTheHomeOfItsFirstUse)
{
    QString firstFile;
    {
        test::ScopedHome home;
        // Declared after the home, so it is destroyed first, while the home it was used with is
        // still in place.
        platform::ScopedUserDefaults scoped;
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        firstFile = defaults.fileName();
        EXPECT_TRUE(firstFile.startsWith(home.path())) << firstFile.toStdString();
        defaults.registerDefaults({{QStringLiteral("r"), 1}});
        defaults.setValue(QStringLiteral("favoriesList"), QByteArray("data"));
        // Repeated calls give the same object as long as the scope lasts.
        EXPECT_EQ(&UserDefaults::standardUserDefaults(), &defaults);
    }
    test::ScopedHome other;
    platform::ScopedUserDefaults scoped;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    EXPECT_TRUE(defaults.fileName().startsWith(other.path()));
    // Neither the stored value nor the registration of the first scope carries over, so both
    // layers start afresh with the new home.
    EXPECT_FALSE(defaults.contains(QStringLiteral("favoriesList")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("r")));
}

TEST(UserDefaultsTest, TheStateFolderAndItsFilesAreTheUsersAlone)
{
    // The six permission bits of group and others; the owner's bits are left out because they may
    // be set freely.
    static constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                 | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                 | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // True when none of those six bits is set. A file with mode 0600 passes, one with 0640 fails
    // on the group's read bit.
    auto private_ = [](const QString &path) {
        return (QFileInfo(path).permissions() & kOthers) == QFileDevice::Permissions();
    };
    // A home an older version made readable by everyone: its folders and
    // its settings file are closed at the first use.
    QTemporaryDir top;
    const QString home = top.filePath(QStringLiteral("state"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Preferences")));
    const QString ini = home + QStringLiteral("/Preferences/UserDefaults.ini");
    {
        QFile old(ini);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Keys without a group stand under [General] in an INI file, so this one is read back
        // below as plain favoriesList.
        old.write("[General]\nfavoriesList=x\n");
    }
    // Mode 0755 for the folders; the settings file gets 0644 below. They are set outright because
    // the modes given at creation depend on the umask of whoever runs the tests.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther;
    QFile::setPermissions(home, open);
    QFile::setPermissions(home + QStringLiteral("/Preferences"), open);
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                   | QFileDevice::ReadOther);
    const QByteArray previousHome = qgetenv("DRAVIK_HOME");
    // Set before the shared instance is first asked for, since that is when the home is looked up;
    // the value found is put back at the end.
    qputenv("DRAVIK_HOME", home.toUtf8());
    {
        platform::ScopedUserDefaults scoped;
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setValue(QStringLiteral("historyList"), QByteArray("history"));
        EXPECT_TRUE(defaults.synchronize());
        // The home and its Preferences folder existed with open permissions and must have been
        // closed; the test made none of the other three itself.
        for (const QString &folder : {home, platform::AppFolders::preferences(), platform::AppFolders::documents(),
                                      platform::AppFolders::caches(), platform::AppFolders::temp()})
            EXPECT_TRUE(private_(folder)) << folder.toStdString();
        EXPECT_TRUE(private_(ini));
        // Closing the old file must not lose what was in it, and the new value is added beside it.
        EXPECT_EQ(defaults.value(QStringLiteral("favoriesList")).toString(), QStringLiteral("x"));

        // Archives written into it start private.
        const QString archive = platform::AppFolders::documents() + QStringLiteral("/a/b.archive");
        ASSERT_TRUE(platform::KeyedArchive::writeFile(archive, {{QStringLiteral("k"), 1}}));
        EXPECT_TRUE(private_(archive));
        // The test did not make the folder "a", so it comes into being with the write and has to
        // be as private as the archive in it.
        EXPECT_TRUE(private_(QFileInfo(archive).absolutePath()));
    }
    // A fresh settings file is private from its first write.
    QTemporaryDir fresh;
    const QString file = fresh.filePath(QStringLiteral("new.ini"));
    {
        UserDefaults defaults(file);
        defaults.setValue(QStringLiteral("night"), true);
        EXPECT_TRUE(defaults.synchronize());
    }
    EXPECT_TRUE(private_(file));
    qputenv("DRAVIK_HOME", previousHome);
}
