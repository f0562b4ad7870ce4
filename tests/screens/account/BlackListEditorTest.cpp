// The poster blacklist editor: adding, changing, cancelling and deleting
// names, each change handed to the settings record by
// "__VT_BL_VC_CHANGED__", and the settings row that opens it.
#include "AccountTestSupport.h"

#include "screens/account/SettingViewController_iPhone.h"
#include "screens/account/VTBlackListViewController.h"

#include "foundation/Utility.h"
#include "platform/KeyedArchive.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class BlackListEditorTest : public accounttest::AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        platform::NotificationCenter::defaultCenter()->addObserver(
            &mListObserver, VTBlackListViewController::kChangedNotification,
            [this](const platform::Notification &n) { mPosted.append(n.object.toStringList()); });
    }

    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter()->removeObserver(&mListObserver);
        AccountFixture::TearDown();
    }

    VTBlackListViewController *showEditor(const QStringList &names)
    {
        Settings::defaultSetting()->setFilterPosters(names);
        auto *settings = new SettingViewController_iPhone;
        show(settings);
        QSignalSpy opened(settings, &SettingViewController::screenOpened);
        settings->didButtonClick(SettingViewController::TagBlackList);
        accounttest::settle();
        return opened.isEmpty() ? nullptr
                                : qobject_cast<VTBlackListViewController *>(
                                      opened.last().at(0).value<platform::ViewController *>());
    }

    QObject mListObserver;
    QList<QStringList> mPosted;
};

TEST_F(BlackListEditorTest, AddChangeCancelAndDelete)
{
    VTBlackListViewController *list = showEditor({u"甲"_s, u"乙"_s});
    ASSERT_TRUE(list);
    EXPECT_EQ(list->dataSources(), (QStringList{u"甲"_s, u"乙"_s}));
    EXPECT_EQ(list->mTableView()->numberOfRows(0), 2);
    screenshots(u"account-blacklist"_s);
    platform::NavigationController *navigation = list->navigationController();
    auto listShown = [&] { return test::waitUntil([&] { return list->isViewVisible(); }); };

    // Adding appends at the end; the editor takes the blacklist's own title
    // and the name loses its edge blanks.
    clickBarItem(navigation, list->navigationItem()->rightBarButtonItem());
    EditComWordsViewController *editor = pushedEditor(navigation);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), u"增加黑名单"_s);
    EXPECT_TRUE(editor->editTextString().isEmpty());
    typeAndSave(editor, u" 丙 "_s);
    ASSERT_TRUE(listShown());
    ASSERT_EQ(mPosted.size(), 1);
    EXPECT_EQ(mPosted.last(), (QStringList{u"甲"_s, u"乙"_s, u"丙"_s}));

    // Changing opens the editor on the name and keeps its position.
    tap(list->mTableView(), {0, 0});
    editor = pushedEditor(navigation);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), u"修改黑名单"_s);
    EXPECT_EQ(editor->editTextString(), u"甲"_s);
    typeAndSave(editor, u"丁"_s);
    ASSERT_TRUE(listShown());
    ASSERT_EQ(mPosted.size(), 2);
    EXPECT_EQ(mPosted.last(), (QStringList{u"丁"_s, u"乙"_s, u"丙"_s}));
    EXPECT_EQ(list->mTableView()->numberOfRows(0), 3);

    // Going back changes and posts nothing, even with a name typed; a blank
    // name is refused and the editor stays.
    tap(list->mTableView(), {0, 1});
    editor = pushedEditor(navigation);
    ASSERT_TRUE(editor);
    typeText(editor->mTextView(), u"戊"_s);
    tapBack(editor);
    ASSERT_TRUE(listShown());
    list->addWord();
    editor = pushedEditor(navigation);
    ASSERT_TRUE(editor);
    typeAndSave(editor, u"  "_s);
    EXPECT_EQ(navigation->topViewController(), editor);
    EXPECT_EQ(mAlerts.presenter().asked().last().title, EditComWordsViewController::kEmptyAlert);
    tapBack(editor);
    ASSERT_TRUE(listShown());
    EXPECT_EQ(mPosted.size(), 2);
    EXPECT_EQ(list->dataSources(), (QStringList{u"丁"_s, u"乙"_s, u"丙"_s}));

    // The store took the list and wrote the blacklist file.
    EXPECT_EQ(Settings::defaultSetting()->getFilterPosters(), (QStringList{u"丁"_s, u"乙"_s, u"丙"_s}));
    const auto file = platform::KeyedArchive::readFile(Utility::appDocumentsFile(u"filterposters"_s));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->value(u"root"_s).toStringList(), (QStringList{u"丁"_s, u"乙"_s, u"丙"_s}));

    // Deleting down to nothing posts an empty list; the store follows.
    for (int i = 0; i < 3; ++i)
        list->commitEditingStyle({0, 0});
    EXPECT_EQ(mPosted.size(), 5);
    EXPECT_TRUE(mPosted.last().isEmpty());
    EXPECT_TRUE(Settings::defaultSetting()->getFilterPosters().isEmpty());
    EXPECT_EQ(list->mTableView()->numberOfRows(0), 0);
    EXPECT_FALSE(list->canEditRow({0, 0}));
}

} // namespace
