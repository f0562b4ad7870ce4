#include "screens/posting/EditComWordsViewController.h"

#include "forum/model/Settings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/UIKitImages.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

const QString EditComWordsViewController::kAddTitle = QStringLiteral("增加常用语");
const QString EditComWordsViewController::kEditTitle = QStringLiteral("编辑常用语");
const QString EditComWordsViewController::kEmptyAlert = QStringLiteral("内容不能为空");

namespace {
constexpr int kMargin = 8;
constexpr qreal kFontSize = 17;
} // namespace

EditComWordsViewController::EditComWordsViewController(QObject *parent) : BaseModalViewController(parent) {}

EditComWordsViewController::~EditComWordsViewController() = default;

EditComWordsViewController *EditComWordsViewController::push(platform::NavigationController *navigation,
                                                             NavigationPopedViewControllerDelegate *opener,
                                                             const BBSComWordPtr &word, bool add,
                                                             const QString &title, bool refusesBlank)
{
    if (!word || !navigation)
        return nullptr;
    auto *editor = new EditComWordsViewController;
    editor->setIsAdd(add);
    editor->setNavDelegate(opener);
    editor->setMItem(word);
    editor->setMTitle(title);
    editor->setRefusesBlank(refusesBlank);
    navigation->pushViewController(editor, true);
    return editor;
}

QString EditComWordsViewController::editorTitle() const
{
    if (!mTitleText.isNull())
        return mTitleText;
    return mIsAdd ? kAddTitle : kEditTitle;
}

QString EditComWordsViewController::editTextString() const
{
    return mText ? mText->toPlainText() : QString();
}

void EditComWordsViewController::save()
{
    const QString text = editTextString();
    // A list of names has no use for a blank one; a phrase may be empty.
    if (mRefusesBlank && text.trimmed().isEmpty()) {
        NLBaseAlert::SystemAlert(kEmptyAlert);
        return;
    }
    if (mItemRecord) {
        mItemRecord->setDes(text);
        mItemRecord->setContent(text);
    }
    popViewControllerAnimated(true, true);
}

void EditComWordsViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    mText = new QPlainTextEdit(view);
    mText->setObjectName(QStringLiteral("editComWordsText"));
    mText->setFrameShape(QFrame::NoFrame);
    mText->setFont(platform::View::systemFont(kFontSize));
    layout->addWidget(mText);
    setView(view);
}

void EditComWordsViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    navigationItem()->setRightBarButtonItem(
        UIKitImages::barButton(QStringLiteral("nav_btn_done.png"), QStringLiteral("完成"), [this] { save(); }, this));
    Settings::onLookChanged(this, [this] { updateBackground(); });
    updateBackground();
}

void EditComWordsViewController::updateBackground()
{
    if (!isViewLoaded())
        return;
    const Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(view(), settings->backgroundColor2());
    QPalette palette = mText->palette();
    palette.setColor(QPalette::Base, settings->backgroundColor2());
    palette.setColor(QPalette::Window, settings->backgroundColor2());
    palette.setColor(QPalette::Text, settings->frontColor());
    mText->setPalette(palette);
}

void EditComWordsViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    mText->setFocus();
    setUpImageBackButton();
    if (mItemRecord) {
        mText->setPlainText(mItemRecord->content());
        mText->moveCursor(QTextCursor::End);
    }
    setTitle(editorTitle());
}

void EditComWordsViewController::viewDidDisappear(bool animated)
{
    BaseModalViewController::viewDidDisappear(animated);
    if (mText)
        mText->clearFocus();
}
