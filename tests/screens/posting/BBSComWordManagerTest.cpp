/*
 * Checks the phrase lists that are kept as property list files: loading, editing in memory,
 * writing back, and the first copy of the shipped list into the reader's own place. Most tests
 * write a small file into a temporary home, open a manager on it, change the words and then read
 * the file again. A manager exists only for a readable file whose root is a dictionary with a
 * list, and edits reach the disk only through an update. The copying tests point DRAVIK_RESOURCES
 * at a folder of their own, which must happen before the manager is asked for.
 */
#include "foundation/PropertyList.h"
#include "screens/posting/BBSComWordManager.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Has just two of the fields a stored phrase can have, so tests can see how the others are filled
// in.
QVariantMap phrase(const QString &des, const QString &content)
{
    return {{QStringLiteral("des"), des}, {QStringLiteral("content"), content}};
}

class BBSComWordManagerTest : public ::testing::Test
{
protected:
    // Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
    // A failed write is reported, but the test goes on.
    QString write(const QString &name, const QVariant &root)
    {
        const QString path = QDir(home.path()).filePath(name);
        EXPECT_TRUE(PropertyList::writeFile(path, root));
        return path;
    }
    // A resources folder holding the shipped reader's file with `count`
    // phrases.
    QString shipResources(int count)
    {
        // The folder is the same on each call, so a second call writes over the first file:
        // shipResources(5) after shipResources(3) leaves five phrases.
        const QString folder = QDir(home.path()).filePath(QStringLiteral("res"));
        QDir().mkpath(folder);
        QVariantList list;
        for (int i = 0; i < count; ++i)
            list.append(phrase(QStringLiteral("shipped %1").arg(i), QStringLiteral("shipped text %1").arg(i)));
        PropertyList::writeFile(QDir(folder).filePath(QStringLiteral("BBSCustomComwords.plist")),
                                QVariantMap{{QStringLiteral("version"), QStringLiteral("9.0")},
                                            {QStringLiteral("list"), list}});
        return folder;
    }

    // Gives each test a home of its own, so no list carries over from one test to the next.
    test::ScopedHome home;
};

TEST_F(BBSComWordManagerTest, LoadsDictionariesAndSkipsOtherElements)
{
    // Of the four elements, the string and the number are skipped. Phrase b, at index 2 in the
    // file, therefore becomes word 1.
    const QString path = write(QStringLiteral("words.plist"),
                               QVariantMap{{QStringLiteral("version"), QStringLiteral("1.2")},
                                           {QStringLiteral("list"), QVariantList{phrase("a", "A"), QStringLiteral("stray"),
                                                                                 phrase("b", "B"), 42}}});
    auto manager = BBSComWordManager::initWithPath(path);
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->getWords().size(), 2);
    EXPECT_EQ(manager->getWords()[0]->des(), "a");
    EXPECT_EQ(manager->getWords()[1]->content(), "B");
    EXPECT_EQ(manager->getVersion(), "1.2");
    EXPECT_EQ(manager->resourcePath(), path);
}

TEST_F(BBSComWordManagerTest, NoManagerWithoutAFileOrAList)
{
    EXPECT_FALSE(BBSComWordManager::initWithPath(QString()));
    EXPECT_FALSE(BBSComWordManager::initWithPath(QDir(home.path()).filePath("missing.plist")));
    EXPECT_FALSE(BBSComWordManager::initWithPath(
        write("nolist.plist", QVariantMap{{QStringLiteral("version"), QStringLiteral("1")}})));
    // The root here is an array; even with a valid phrase in it, that isn't accepted as a list
    // file.
    EXPECT_FALSE(BBSComWordManager::initWithPath(write("array.plist", QVariantList{phrase("a", "A")})));
    QFile garbage(QDir(home.path()).filePath("garbage.plist"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a property list");
    garbage.close();
    EXPECT_FALSE(BBSComWordManager::initWithPath(garbage.fileName()));
}

TEST_F(BBSComWordManagerTest, WritesMissingFieldsAsEmptyAndZeroAndAddsAtTheTop)
{
    QVariantMap full = phrase("old", "old text");
    full.insert(QStringLiteral("notes"), QStringLiteral("kept note"));
    full.insert(QStringLiteral("favor_count"), 7);
    const QString path = write(QStringLiteral("words.plist"), QVariantMap{{QStringLiteral("version"), QStringLiteral("3")},
                                                                          {QStringLiteral("list"), QVariantList{full}}});
    auto manager = BBSComWordManager::initWithPath(path);
    ASSERT_TRUE(manager);
    // Only the content is set, which leaves the other fields for the writer to fill in.
    auto added = BBSComWordPtr::create();
    added->setContent(QStringLiteral("新的一句"));
    manager->addWord(added);
    // A null word is ignored: the file ends up with two phrases, the new one first and the old one
    // second.
    manager->addWord(nullptr);
    ASSERT_TRUE(manager->update());

    const QVariantMap root = PropertyList::readFile(path)->toMap();
    EXPECT_EQ(root.value("version").toString(), "3");
    const QVariantList list = root.value("list").toList();
    ASSERT_EQ(list.size(), 2);
    const QVariantMap first = list[0].toMap();
    EXPECT_EQ(first.value("content").toString(), QStringLiteral("新的一句"));
    // Comparing with a QVariant that holds an empty string also shows that the key was written,
    // since a missing key gives an invalid QVariant, which isn't equal to it.
    for (const char *key : {"des", "notes", "filename"})
        EXPECT_EQ(first.value(key), QVariant(QString(""))) << key;
    EXPECT_EQ(first.value("favor_count").toLongLong(), 0);
    EXPECT_EQ(first.value("use_count").toLongLong(), 0);
    // The old phrase keeps its note and its count of 7 through loading and writing.
    const QVariantMap second = list[1].toMap();
    EXPECT_EQ(second.value("notes").toString(), "kept note");
    EXPECT_EQ(second.value("favor_count").toLongLong(), 7);
}

TEST_F(BBSComWordManagerTest, ListWithoutVersionIsNeverWrittenBack)
{
    const QString path = write(QStringLiteral("words.plist"), QVariantMap{{QStringLiteral("list"), QVariantList{phrase("a", "A")}}});
    const QByteArray before = test::readFile(path);
    auto manager = BBSComWordManager::initWithPath(path);
    ASSERT_TRUE(manager);
    // The missing version stays null instead of turning into an empty text. Adding still works in
    // memory, but the update refuses and the file keeps its exact bytes.
    EXPECT_TRUE(manager->getVersion().isNull());
    manager->addWord(BBSComWordPtr::create(phrase("b", "B")));
    EXPECT_EQ(manager->getWords().size(), 2);
    EXPECT_FALSE(manager->update());
    EXPECT_EQ(test::readFile(path), before);
}

TEST_F(BBSComWordManagerTest, DeletesOnlyInsideTheList)
{
    auto manager = BBSComWordManager::initWithPath(write(
        "words.plist", QVariantMap{{QStringLiteral("version"), QStringLiteral("1")},
                                   {QStringLiteral("list"), QVariantList{phrase("a", "A"), phrase("b", "B")}}}));
    ASSERT_TRUE(manager);
    // With two words the valid indexes are 0 and 1, so 2 and -1 are refused and change nothing.
    // After index 0 is deleted, b moves up to take its place.
    EXPECT_FALSE(manager->deleteWordAtIndex(2));
    EXPECT_FALSE(manager->deleteWordAtIndex(-1));
    EXPECT_TRUE(manager->deleteWordAtIndex(0));
    ASSERT_EQ(manager->getWords().size(), 1);
    EXPECT_EQ(manager->getWords()[0]->des(), "b");
}

TEST_F(BBSComWordManagerTest, AFailedWriteLeavesTheFileAsItWas)
{
    const QString path = write(QStringLiteral("words.plist"), QVariantMap{{QStringLiteral("version"), QStringLiteral("1")},
                                                                          {QStringLiteral("list"), QVariantList{}}});
    auto manager = BBSComWordManager::initWithPath(path);
    ASSERT_TRUE(manager);
    manager->addWord(BBSComWordPtr::create(phrase("a", "A")));
    // A folder where the file should be cannot be written over.
    const QString blocked = QDir(home.path()).filePath(QStringLiteral("blocked"));
    // The inner folder makes the blocked one non-empty, so it can't simply be replaced by a file.
    QDir().mkpath(blocked + QStringLiteral("/inner"));
    EXPECT_FALSE(manager->updateToFile(blocked));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

TEST_F(BBSComWordManagerTest, ShippedFileIsCopiedOnceAndAnExistingOneKept)
{
    test::ScopedEnv resources("DRAVIK_RESOURCES", shipResources(3).toUtf8());
    // The copy is made only when the reader has no file yet, so the test first makes sure there is
    // none.
    ASSERT_FALSE(QFileInfo::exists(BBSComWordManager::customWordsPath()));
    auto first = BBSComWordManager::customWordManager();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getWords().size(), 3);
    // Three shipped phrases and this one make four, the number that tells the reader's file from
    // the newer shipped set of five.
    first->addWord(BBSComWordPtr::create(phrase("mine", "my text")));
    ASSERT_TRUE(first->update());

    // A newer shipped file does not replace the reader's.
    test::ScopedEnv newer("DRAVIK_RESOURCES", shipResources(5).toUtf8());
    auto again = BBSComWordManager::customWordManager();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->getWords().size(), 4);
    EXPECT_EQ(again->getWords()[0]->des(), "mine");

    // Only an explicit replace puts the shipped set back.
    ASSERT_TRUE(BBSComWordManager::copyComWordsToDocumentsDirAtomically(true));
    EXPECT_EQ(BBSComWordManager::customWordManager()->getWords().size(), 5);
}

TEST_F(BBSComWordManagerTest, NoCopyWithoutAShippedFile)
{
    // This folder is never created. The copy fails, no manager is returned, and no empty file is
    // left behind.
    test::ScopedEnv resources("DRAVIK_RESOURCES", QDir(home.path()).filePath("nothing").toUtf8());
    EXPECT_FALSE(BBSComWordManager::copyComWordsToDocumentsDirAtomically(false));
    EXPECT_FALSE(BBSComWordManager::customWordManager());
    EXPECT_FALSE(QFileInfo::exists(BBSComWordManager::customWordsPath()));
}

TEST_F(BBSComWordManagerTest, TheShippedListsLoad)
{
    // No resources folder is set here, so the real shipped lists are read. The fixed list must
    // have phrases; for the custom one a version is enough, without which its edits could not be
    // saved.
    auto fixed = BBSComWordManager::initWithPath(BBSComWordManager::fixedWordsPath());
    ASSERT_TRUE(fixed);
    EXPECT_FALSE(fixed->getWords().isEmpty());
    EXPECT_FALSE(fixed->getVersion().isNull());
    auto custom = BBSComWordManager::customWordManager();
    ASSERT_TRUE(custom);
    EXPECT_FALSE(custom->getVersion().isNull());
}

} // namespace
