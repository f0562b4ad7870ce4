// The stock phrase editor: own phrases first and editable, fixed phrases
// shown only; a new phrase goes to the top and every change reaches the
// reader's phrase file.
#include "AccountTestSupport.h"

#include "screens/account/CustomComWordsViewController.h"
#include "platform/ui/TableViewCell.h"
#include "screens/account/SettingViewController_iPhone.h"

#include "foundation/PropertyList.h"

#include <QDir>
#include <QFileInfo>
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

    // The own phrases as the property-list file holds them: label and text.
    static QList<QPair<QString, QString>> phraseFile()
    {
        QList<QPair<QString, QString>> phrases;
        if (const auto root = PropertyList::readFile(BBSComWordManager::customWordsPath())) {
            for (const QVariant &entry : root->toMap().value(u"list"_s).toList()) {
                const QVariantMap phrase = entry.toMap();
                phrases.append({phrase.value(u"des"_s).toString(), phrase.value(u"content"_s).toString()});
            }
        }
        return phrases;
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
    EXPECT_EQ(editor->navigationController()->topViewController(), editor);
    editor->commitEditingStyle(fixedRow);
    EXPECT_EQ(editor->mTableView()->numberOfRows(0), own + fixed);

    // A new phrase goes to the top, above older own ones and the fixed ones;
    // its line ends are kept in the file.
    platform::NavigationController *navigation = editor->navigationController();
    auto listShown = [&] { return test::waitUntil([&] { return editor->isViewVisible(); }); };
    const QList<QPair<QString, QString>> before = phraseFile();
    clickBarItem(navigation, editor->navigationItem()->rightBarButtonItem());
    EditComWordsViewController *phrase = pushedEditor(navigation);
    ASSERT_TRUE(phrase);
    EXPECT_EQ(phrase->title(), u"增加常用语"_s);
    typeAndSave(phrase, u"楼主辛苦了\n顶一下"_s);
    ASSERT_TRUE(listShown());
    EXPECT_EQ(editor->mDataSource().first()->content(), u"楼主辛苦了\n顶一下"_s);
    EXPECT_EQ(phraseFile().value(0), qMakePair(u"楼主辛苦了\n顶一下"_s, u"楼主辛苦了\n顶一下"_s));
    EXPECT_EQ(phraseFile().mid(1), before);
    EXPECT_EQ(editor->mTableView()->numberOfRows(0), own + 1 + fixed);
    EXPECT_TRUE(editor->isCanEidtOfCellIndex(0));
    editor->mTableView()->scrollToRow({0, 0}, platform::TableView::ScrollPosition::Top, false);
    screenshots(u"account-phrases-added"_s);

    // Changing it in place: the editor opens on its text.
    tap(editor->mTableView(), {0, 0});
    phrase = pushedEditor(navigation);
    ASSERT_TRUE(phrase);
    EXPECT_EQ(phrase->title(), u"编辑常用语"_s);
    EXPECT_EQ(phrase->editTextString(), u"楼主辛苦了\n顶一下"_s);
    typeAndSave(phrase, u"多谢分享"_s);
    ASSERT_TRUE(listShown());
    EXPECT_EQ(phraseFile().value(0), qMakePair(u"多谢分享"_s, u"多谢分享"_s));
    EXPECT_EQ(phraseFile().size(), before.size() + 1);

    // Going back from a changed text, or from a new phrase, keeps list and
    // file as they were.
    tap(editor->mTableView(), {0, 0});
    phrase = pushedEditor(navigation);
    ASSERT_TRUE(phrase);
    typeText(phrase->mTextView(), u"！"_s);
    tapBack(phrase);
    ASSERT_TRUE(listShown());
    editor->addWord();
    phrase = pushedEditor(navigation);
    ASSERT_TRUE(phrase);
    typeText(phrase->mTextView(), u"不要"_s);
    tapBack(phrase);
    ASSERT_TRUE(listShown());
    EXPECT_EQ(editor->mDataSource().first()->content(), u"多谢分享"_s);
    EXPECT_EQ(phraseFile().value(0), qMakePair(u"多谢分享"_s, u"多谢分享"_s));
    EXPECT_EQ(phraseFile().size(), before.size() + 1);
    EXPECT_EQ(editor->mTableView()->numberOfRows(0), own + 1 + fixed);

    // Deleting it writes the file.
    editor->commitEditingStyle({0, 0});
    EXPECT_FALSE(ownPhrasesOnDisk().contains(u"多谢分享"_s));
    EXPECT_EQ(phraseFile(), before);
    EXPECT_EQ(editor->mTableView()->numberOfRows(0), own + fixed);
}

TEST_F(CustomWordsEditorTest, APhraseFileThatCannotBeWrittenSaysSo)
{
    // A list without a version is shown but never written back.
    QVariantMap phrase{{u"des"_s, u"旧的"_s}, {u"content"_s, u"旧的"_s}};
    ASSERT_TRUE(QDir().mkpath(QFileInfo(BBSComWordManager::customWordsPath()).absolutePath()));
    ASSERT_TRUE(PropertyList::writeFile(BBSComWordManager::customWordsPath(),
                                        QVariantMap{{u"list"_s, QVariantList{phrase}}}));
    CustomComWordsViewController *editor = showEditor();
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->mCustomWM()->getWords().size(), 1);

    editor->addWord();
    EditComWordsViewController *phraseEditor = pushedEditor(editor->navigationController());
    ASSERT_TRUE(phraseEditor);
    typeAndSave(phraseEditor, u"新的"_s);
    ASSERT_TRUE(test::waitUntil([&] { return editor->isViewVisible(); }));
    ASSERT_FALSE(mAlerts.presenter().asked().isEmpty());
    EXPECT_EQ(mAlerts.presenter().asked().last().title, CustomComWordsViewController::kSaveFailed);
    EXPECT_EQ(phraseFile(), (QList<QPair<QString, QString>>{{u"旧的"_s, u"旧的"_s}}));

    // A delete that cannot be written says so too.
    mAlerts.presenter().clear();
    editor->commitEditingStyle({0, 0});
    ASSERT_EQ(mAlerts.presenter().asked().size(), 1);
    EXPECT_EQ(mAlerts.presenter().asked().last().title, CustomComWordsViewController::kSaveFailed);
    EXPECT_EQ(phraseFile(), (QList<QPair<QString, QString>>{{u"旧的"_s, u"旧的"_s}}));
}

} // namespace
