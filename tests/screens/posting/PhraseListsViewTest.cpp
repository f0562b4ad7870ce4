// The phrase views' two lists: made anew from their files on a reload,
// the reader's written back on request.

#include "foundation/PropertyList.h"
#include "platform/ui/TableView.h"
#include "screens/posting/BBSComWordManager.h"
#include "screens/posting/VTWordsBaseView.h"
#include "screens/posting/VTWordsView.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QVariantMap phrase(const QString &des)
{
    return {{QStringLiteral("des"), des},
            {QStringLiteral("content"), QString(des + QStringLiteral(" text"))}};
}

class PhraseListsView : public ::testing::Test
{
protected:
    static qsizetype shippedCount()
    {
        auto shipped = BBSComWordManager::initWithPath(
            QDir(QFileInfo(BBSComWordManager::fixedWordsPath()).absolutePath())
                .filePath(QStringLiteral("BBSCustomComwords.plist")));
        return shipped ? shipped->getWords().size() : -1;
    }
    static void writeReaders(const QVariant &root)
    {
        QDir().mkpath(QFileInfo(BBSComWordManager::customWordsPath()).absolutePath());
        ASSERT_TRUE(PropertyList::writeFile(BBSComWordManager::customWordsPath(), root));
    }

    test::ScopedHome home;
};

TEST_F(PhraseListsView, AReloadMakesBothListsAnewFromTheirFiles)
{
    VTWordsBaseView view;
    EXPECT_FALSE(view.mCWM());
    EXPECT_FALSE(view.mCustomWM());
    EXPECT_TRUE(view.dataSources().isEmpty());
    ASSERT_FALSE(QFileInfo::exists(BBSComWordManager::customWordsPath()));

    // The reader's file is missing: the shipped starting set is copied first.
    view.reloadDataSource();
    EXPECT_TRUE(QFileInfo::exists(BBSComWordManager::customWordsPath()));
    ASSERT_TRUE(view.mCWM());
    ASSERT_TRUE(view.mCustomWM());
    EXPECT_EQ(view.mCWM()->resourcePath(), BBSComWordManager::fixedWordsPath());
    EXPECT_EQ(view.mCustomWM()->resourcePath(), BBSComWordManager::customWordsPath());
    ASSERT_GT(shippedCount(), 0);
    EXPECT_EQ(view.mCustomWM()->getWords().size(), shippedCount());
    const qsizetype fixed = view.mCWM()->getWords().size();

    // What was written back comes again; what was only added is dropped.
    view.mCustomWM()->addWord(BBSComWordPtr::create(phrase(QStringLiteral("kept"))));
    ASSERT_TRUE(view.updateCuostomDataSource());
    view.mCustomWM()->addWord(BBSComWordPtr::create(phrase(QStringLiteral("unsaved"))));
    view.reloadDataSource();
    ASSERT_TRUE(view.mCustomWM());
    ASSERT_EQ(view.mCustomWM()->getWords().size(), shippedCount() + 1);
    EXPECT_EQ(view.mCustomWM()->getWords()[0]->des(), QStringLiteral("kept"));
    EXPECT_EQ(view.mCWM()->getWords().size(), fixed);

    // A reader's file changed on disk is read anew, and an existing one is
    // never replaced by the shipped set.
    writeReaders(QVariantMap{{QStringLiteral("version"), QStringLiteral("1")},
                             {QStringLiteral("list"), QVariantList{phrase(QStringLiteral("other"))}}});
    view.reloadDataSource();
    ASSERT_TRUE(view.mCustomWM());
    ASSERT_EQ(view.mCustomWM()->getWords().size(), 1);
    EXPECT_EQ(view.mCustomWM()->getWords()[0]->des(), QStringLiteral("other"));
}

TEST_F(PhraseListsView, WritingBackAnswersWhetherTheReadersListWasWritten)
{
    VTWordsBaseView view;
    // No list yet.
    EXPECT_FALSE(view.updateCuostomDataSource());

    // A reader's file that holds no list: no manager, nothing written over
    // it; the fixed list still comes.
    QDir().mkpath(QFileInfo(BBSComWordManager::customWordsPath()).absolutePath());
    {
        QFile file(BBSComWordManager::customWordsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a list");
    }
    view.reloadDataSource();
    EXPECT_TRUE(view.mCWM());
    EXPECT_FALSE(view.mCustomWM());
    EXPECT_FALSE(view.updateCuostomDataSource());
    {
        QFile file(BBSComWordManager::customWordsPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("not a list"));
    }

    // A list without a version is never written back.
    writeReaders(QVariantMap{{QStringLiteral("list"), QVariantList{phrase(QStringLiteral("a"))}}});
    view.reloadDataSource();
    ASSERT_TRUE(view.mCustomWM());
    EXPECT_FALSE(view.updateCuostomDataSource());

    // A list whose file cannot be written: beneath a plain file.
    writeReaders(QVariantMap{{QStringLiteral("version"), QStringLiteral("1")},
                             {QStringLiteral("list"), QVariantList{phrase(QStringLiteral("a"))}}});
    view.reloadDataSource();
    ASSERT_TRUE(view.mCustomWM());
    EXPECT_TRUE(view.updateCuostomDataSource());
    view.mCustomWM()->setResourcePath(BBSComWordManager::customWordsPath() +
                                      QStringLiteral("/beneath.plist"));
    EXPECT_FALSE(view.updateCuostomDataSource());
}

// The panel is a phrase view: its table follows a reload of the lists.
TEST_F(PhraseListsView, ThePanelsTableFollowsAReload)
{
    VTWordsView panel;
    panel.resize(320, 200);
    ASSERT_TRUE(panel.mCWM());
    ASSERT_TRUE(panel.mCustomWM());
    const int fixed = int(panel.mCWM()->getWords().size());
    EXPECT_EQ(panel.tableView()->numberOfRows(0), fixed + int(shippedCount()));

    writeReaders(QVariantMap{
        {QStringLiteral("version"), QStringLiteral("1")},
        {QStringLiteral("list"), QVariantList{phrase(QStringLiteral("x")), phrase(QStringLiteral("y"))}}});
    panel.reloadDataSource();
    EXPECT_EQ(panel.tableView()->numberOfRows(0), fixed + 2);
    ASSERT_FALSE(panel.dataSources().isEmpty());
    EXPECT_EQ(panel.dataSources().first()->des(), QStringLiteral("x"));
}

} // namespace
