// The poster blacklist editor: adding, changing, cancelling and deleting
// names, each change handed to the settings record by
// "__VT_BL_VC_CHANGED__", and the settings row that opens it.
#include "AccountTestSupport.h"

#include "screens/account/SettingViewController_iPhone.h"
#include "screens/account/VTBlackListViewController.h"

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
    VTBlackListViewController *editor = showEditor({u"甲"_s, u"乙"_s});
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->dataSources(), (QStringList{u"甲"_s, u"乙"_s}));
    EXPECT_EQ(editor->mTableView()->numberOfRows(0), 2);
    screenshots(u"account-blacklist"_s);

    // Adding appends at the end.
    mAlerts.presenter().answerText(u" 丙 "_s);
    editor->addWord();
    EXPECT_EQ(mAlerts.presenter().asked().last().title, u"增加黑名单"_s);
    EXPECT_EQ(mPosted.last(), (QStringList{u"甲"_s, u"乙"_s, u"丙"_s}));

    // Changing keeps the position.
    mAlerts.presenter().answerText(u"丁"_s);
    tap(editor->mTableView(), {0, 0});
    ASSERT_TRUE(test::waitUntil([&] { return mPosted.size() == 2; }));
    EXPECT_EQ(mAlerts.presenter().asked().last().title, u"修改黑名单"_s);
    EXPECT_EQ(mPosted.last(), (QStringList{u"丁"_s, u"乙"_s, u"丙"_s}));

    // A cancelled or empty editor changes and posts nothing.
    mAlerts.presenter().answerText(std::nullopt);
    editor->addWord();
    mAlerts.presenter().answerText(u"  "_s);
    editor->addWord();
    EXPECT_EQ(mPosted.size(), 2);

    // The store took every list and wrote the file.
    EXPECT_EQ(Settings::defaultSetting()->getFilterPosters(), (QStringList{u"丁"_s, u"乙"_s, u"丙"_s}));

    // Deleting down to nothing posts an empty list; the store follows.
    for (int i = 0; i < 3; ++i)
        editor->commitEditingStyle({0, 0});
    EXPECT_EQ(mPosted.size(), 5);
    EXPECT_TRUE(mPosted.last().isEmpty());
    EXPECT_TRUE(Settings::defaultSetting()->getFilterPosters().isEmpty());
    EXPECT_EQ(editor->mTableView()->numberOfRows(0), 0);
    EXPECT_FALSE(editor->canEditRow({0, 0}));
}

} // namespace
