// The stock phrase editor: own phrases first and editable, fixed phrases
// shown only; a new phrase goes to the top and every change reaches the
// reader's phrase file.
#include "AccountTestSupport.h"

#include "screens/account/CustomComWordsViewController.h"
#include "platform/ui/TableViewCell.h"
#include "screens/account/SettingViewController_iPhone.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class CustomWordsEditorTest : public accounttest::AccountFixture
{
protected:
    CustomComWordsViewController *showEditor()
    {
        auto *settings = new SettingViewController_iPhone;
        show(settings);
        QSignalSpy opened(settings, &SettingViewController::screenOpened);
        settings->didButtonClick(SettingViewController::TagWords);
        accounttest::settle();
        return opened.isEmpty() ? nullptr
                                : qobject_cast<CustomComWordsViewController *>(
                                      opened.last().at(0).value<platform::ViewController *>());
    }

    static QStringList ownPhrasesOnDisk()
    {
        QStringList texts;
        if (const auto manager = BBSComWordManager::initWithPath(BBSComWordManager::customWordsPath())) {
            for (const BBSComWordPtr &word : manager->getWords())
                texts << word->content();
        }
        return texts;
    }
};

TEST_F(CustomWordsEditorTest, OwnPhrasesFirstAndEditableFixedOnesShownOnly)
{
    CustomComWordsViewController *editor = showEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), u"常用语列表"_s);
    ASSERT_TRUE(editor->mCustomWM());
    ASSERT_TRUE(editor->mCWM());
    const int own = int(editor->mCustomWM()->getWords().size());
    const int fixed = int(editor->mCWM()->getWords().size());
    ASSERT_GT(fixed, 0);
    EXPECT_EQ(editor->mTableView()->numberOfRows(0), own + fixed);
    screenshots(u"account-phrases"_s);

    // A fixed phrase: no disclosure, no editor, no delete.
    const platform::IndexPath fixedRow{0, own};
    editor->mTableView()->scrollToRow(fixedRow, platform::TableView::ScrollPosition::Middle, false);
    accounttest::settle();
    EXPECT_EQ(editor->mTableView()->cellForRow(fixedRow)->accessoryType(), platform::TableViewCell::AccessoryType::None);
    EXPECT_FALSE(editor->isCanEidtOfCellIndex(own));
    tap(editor->mTableView(), fixedRow);
    accounttest::settle();
    EXPECT_TRUE(mAlerts.presenter().asked().isEmpty());
    editor->commitEditingStyle(fixedRow);
    EXPECT_EQ(editor->mTableView()->numberOfRows(0), own + fixed);

    // A new phrase goes to the top, above older own ones and the fixed ones.
    mAlerts.presenter().answerText(u"楼主辛苦了"_s);
    editor->addWord();
    EXPECT_EQ(editor->mDataSource().first()->des(), u"楼主辛苦了"_s);
    EXPECT_EQ(ownPhrasesOnDisk().value(0), u"楼主辛苦了"_s);
    EXPECT_TRUE(editor->isCanEidtOfCellIndex(0));

    // Changing it in place; a cancelled editor changes nothing.
    mAlerts.presenter().answerText(u"多谢分享"_s);
    tap(editor->mTableView(), {0, 0});
    ASSERT_TRUE(test::waitUntil([] { return ownPhrasesOnDisk().value(0) == u"多谢分享"_s; }));
    mAlerts.presenter().answerText(std::nullopt);
    editor->selectedObject(editor->mDataSource().first());
    EXPECT_EQ(ownPhrasesOnDisk().value(0), u"多谢分享"_s);

    // Deleting it writes the file.
    editor->commitEditingStyle({0, 0});
    EXPECT_FALSE(ownPhrasesOnDisk().contains(u"多谢分享"_s));
    EXPECT_EQ(editor->mTableView()->numberOfRows(0), own + fixed);
}

} // namespace
