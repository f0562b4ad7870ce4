// The one-text editor on its own: its title, the text it opens on, where
// the keyboard goes, what done and back tell the opener, and a blank text.
#include "AccountTestSupport.h"

#include "screens/posting/EditComWordsViewController.h"

using namespace Qt::StringLiterals;

namespace {

// Stands below the editor and records what the editor tells it.
class Opener : public BaseModalViewController, public NavigationPopedViewControllerDelegate
{
public:
    // Each callback exists with and without the pop status, and each form leaves a different word.
    // The order of the calls and the form used can then be compared as one list.
    void willPopNavViewController(platform::ViewController *, bool popStatus) override
    {
        calls << (popStatus ? u"will YES"_s : u"will NO"_s);
    }
    void DidPopNavViewController(platform::ViewController *, bool popStatus) override
    {
        calls << (popStatus ? u"did YES"_s : u"did NO"_s);
    }
    void willPopNavViewController(platform::ViewController *) override { calls << u"will"_s; }
    void DidPopNavViewController(platform::ViewController *) override { calls << u"did"_s; }

    QStringList calls;
};

class PhraseTextEditorTest : public accounttest::AccountFixture
{
protected:
    // Pushes an editor for the item over the opener. The opener and its navigation controller are
    // made on the first call only, so a test may open several editors one after the other.
    EditComWordsViewController *open(const BBSComWordPtr &item, bool add, const QString &title = QString())
    {
        if (!mNavigation)
            mNavigation = show(mOpener = new Opener);
        auto *editor = new EditComWordsViewController;
        editor->setMItem(item);
        editor->setIsAdd(add);
        editor->setMTitle(title);
        // Set before the push, so the opener is already listening when the editor leaves.
        editor->setNavDelegate(mOpener);
        mNavigation->pushViewController(editor, true);
        return pushedEditor(mNavigation);
    }

    bool openerShown()
    {
        // The opener is visible again only when the editor has gone, so the tests wait for this
        // before they read its calls.
        return test::waitUntil([this] { return mOpener->isViewVisible(); });
    }

    static BBSComWordPtr phrase(const QString &text)
    {
        auto word = BBSComWordPtr::create();
        // Both fields start with the same text. A save that wrote only one of them would leave the
        // two different.
        word->setDes(text);
        word->setContent(text);
        return word;
    }

    Opener *mOpener = nullptr;
    platform::NavigationController *mNavigation = nullptr;
};

TEST_F(PhraseTextEditorTest, TitleIsTheOpenersOrTheAddOrEditOne)
{
    struct Case
    {
        bool add;
        QString title;
        QString expected;
    };
    // An empty title falls back on the add or edit wording; a title from the opener wins over
    // both.
    const QList<Case> cases = {
        {true, QString(), u"增加常用语"_s},
        {false, QString(), u"编辑常用语"_s},
        {true, u"增加黑名单"_s, u"增加黑名单"_s},
        {false, u"修改黑名单"_s, u"修改黑名单"_s},
    };
    for (const Case &c : cases) {
        EditComWordsViewController *editor = open(phrase(u"x"_s), c.add, c.title);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->title(), c.expected) << c.add << c.title.toStdString();
        EXPECT_EQ(mNavigation->navigationBar()->topItem()->title(), c.expected);
        // Each pass goes back to the opener, so the next editor is pushed over it and not over the
        // last editor.
        tapBack(editor);
        ASSERT_TRUE(openerShown());
    }
}

TEST_F(PhraseTextEditorTest, OpensOnTheTextWithTheKeyboardAndSavesItsLines)
{
    BBSComWordPtr item = phrase(u"第一行"_s);
    item->setNotes(u"note"_s);
    EditComWordsViewController *editor = open(item, false);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->editTextString(), u"第一行"_s);
    EXPECT_EQ(editor->mTextView()->window()->focusWidget(), editor->mTextView());
    // Typing goes on at the end of the text.
    typeText(editor->mTextView(), u"\n第二行\n"_s);
    screenshots(u"account-phrase-editor"_s);

    clickBarItem(mNavigation, editor->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(openerShown());
    // The line break at the end is still there: the text is stored as typed, without trimming.
    EXPECT_EQ(item->content(), u"第一行\n第二行\n"_s);
    EXPECT_EQ(item->des(), u"第一行\n第二行\n"_s);
    // The editor changes the record it was given and leaves its other fields alone.
    EXPECT_EQ(item->notes(), u"note"_s);
    EXPECT_EQ(mOpener->calls, (QStringList{u"will YES"_s, u"did YES"_s}));
}

TEST_F(PhraseTextEditorTest, AnEmptyPhraseIsStoredAndReportedDone)
{
    BBSComWordPtr item = phrase(u"原文"_s);
    EditComWordsViewController *editor = open(item, false);
    ASSERT_TRUE(editor);
    editor->mTextView()->clear();
    clickBarItem(mNavigation, editor->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(openerShown());
    // An empty text is accepted without a question, because refusing blanks has to be switched on
    // for each editor.
    EXPECT_TRUE(mAlerts.presenter().asked().isEmpty());
    EXPECT_EQ(item->content(), u""_s);
    EXPECT_EQ(item->des(), u""_s);
    EXPECT_EQ(mOpener->calls, (QStringList{u"will YES"_s, u"did YES"_s}));
}

TEST_F(PhraseTextEditorTest, BackAndABlankNameLeaveTheRecordAsItWas)
{
    BBSComWordPtr item = phrase(u"原文"_s);
    EditComWordsViewController *editor = open(item, false);
    ASSERT_TRUE(editor);
    // An editor of names refuses a blank one.
    editor->setRefusesBlank(true);
    // A space, a line break and a tab are not empty as a string but still count as blank.
    typeAndSave(editor, u" \n\t "_s);
    EXPECT_EQ(mNavigation->topViewController(), editor);
    ASSERT_FALSE(mAlerts.presenter().asked().isEmpty());
    EXPECT_EQ(mAlerts.presenter().asked().last().title, EditComWordsViewController::kEmptyAlert);
    EXPECT_EQ(item->content(), u"原文"_s);
    // A refused save tells the opener nothing, since the editor has not left.
    EXPECT_TRUE(mOpener->calls.isEmpty());

    // Text that could be saved is typed before going back, which shows that back drops it.
    typeText(editor->mTextView(), u"改了"_s);
    tapBack(editor);
    ASSERT_TRUE(openerShown());
    EXPECT_EQ(item->content(), u"原文"_s);
    EXPECT_EQ(item->des(), u"原文"_s);
    // Only the YES answers are ruled out, as those would tell the opener of a save. Whether back
    // reports NO is left open.
    EXPECT_FALSE(mOpener->calls.contains(u"will YES"_s));
    EXPECT_FALSE(mOpener->calls.contains(u"did YES"_s));
}

} // namespace
