#include "forum/rules/BBSParserCenter.h"
#include "foundation/AtomicFile.h"
#include "foundation/PropertyList.h"
#include "foundation/SLDatabase.h"
#include "foundation/Utility.h"
#include "foundation/net/HttpDownloadCache.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Everything the client writes into its state folder is the user's alone,
// whatever the umask: files 0600, folders 0700, with the folders made on the
// way, and what an older version left open is closed when it is next used.
TEST(PrivateState, EveryFileAndFolderWrittenIsTheUsersAlone)
{
    const test::ScopedUmask umask(022);
    test::ScopedHome home;
    platform::ScopedUserDefaults defaults;
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    const test::ScopedEnv resourceEnv("DRAVIK_RESOURCES", resources.path().toUtf8());
    const QVariantMap rules{{u"version"_s, 3}, {u"topic"_s, QVariantMap()}, {u"content"_s, QVariantMap()}};
    ASSERT_TRUE(PropertyList::writeFile(QDir(resources.path()).filePath(u"shell.plist"_s), rules));
    // Refreshed a moment ago: loading the rule file asks nothing.
    defaults.defaults().setValue(QString::fromLatin1(BBSParserCenter::kUpdateDateKey), platform::Clock::now());
    ASSERT_TRUE(defaults.defaults().synchronize());

    const QString documents = platform::AppFolders::documents();
    // What an older version left: an open folder and an open database.
    ASSERT_TRUE(QDir().mkpath(documents + u"/config"_s));
    QFile::setPermissions(documents + u"/config"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                         | QFile::ExeOther);
    {
        QFile old(documents + u"/old.sqlite"_s);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(documents + u"/old.sqlite"_s,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    // The rule file's working copy.
    BBSParserCenter center(false);
    center.loadShell();
    ASSERT_TRUE(QFile::exists(BBSParserCenter::workingCopyPath()));
    EXPECT_FALSE(center.isUpdating());
    // Databases, new and old, with a write each (their journals come and go).
    for (const QString &name : {u"new/deep/store.sqlite"_s, u"old.sqlite"_s}) {
        const QString path = documents + u'/' + name;
        ASSERT_TRUE(Utility::CreaterFolder(QFileInfo(path).absolutePath()));
        SLDatabase database(path);
        ASSERT_TRUE(database.execSQL(u"CREATE TABLE t (v TEXT)"_s)) << name.toStdString();
        ASSERT_TRUE(database.execSQL(u"INSERT INTO t VALUES ('x')"_s));
    }
    // The download cache, an atomic file deep in new folders, a list.
    HttpDownloadCache cache(platform::AppFolders::caches() + u"/HttpDownloadCache"_s);
    ASSERT_TRUE(cache.storeResponseForURL(QUrl(u"http://bbs.dravik.example/a.png"_s), "png",
                                          HttpDownloadCache::StoragePolicy::Permanently));
    ASSERT_TRUE(AtomicFile::write(documents + u"/a/b/c.txt"_s, "text"));
    ASSERT_TRUE(PropertyList::writeFile(documents + u"/list.plist"_s, QVariantList{1, 2}));
    ASSERT_TRUE(Utility::CpFile(documents + u"/list.plist"_s, Utility::AppDocumentPhotoDir()));

    const QStringList open = test::entriesOpenToOthers(home.path());
    EXPECT_TRUE(open.isEmpty()) << open.join(u'\n').toStdString();
}
