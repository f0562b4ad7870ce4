/*
 * Runs a posting form whose table holds a title row, an account row and a text editor, and hands
 * the finished text to a PostSendSequence. The text lives in mInitContent until the editor row
 * exists and in the editor afterwards, so currentText() is the way to read it and setInitContent()
 * the way to write it. Smilies, stock phrases and picture addresses go through those two. A picked
 * picture is prepared in the background, saved to a temporary file and given to the sequence,
 * while a send waits for a short delay first. Closing goes through the draft question and then
 * autoPopViewController(), which sets mClosing so that late callbacks and second taps do nothing.
 */
#include "screens/posting/ReplyTextViewController.h"

#include "forum/model/BBSItem.h"
#include "forum/model/Settings.h"
#include "foundation/UIViewControllerTracker.h"
#include "platform/Delayed.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewAnimation.h"
#include "screens/posting/PostingImages.h"
#include "screens/posting/ReplyTextThreadProtocal.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/NavigationView.h"
#include "uikit/UIKitImages.h"
#include "uikit/VTTableViewCell.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>

const QString ReplyTextViewController::kPreparingTip = QStringLiteral("图片还在处理中，请稍候再发送");

namespace {

// The height of the form's own bar, which is also where the table starts and how far MBFrame()
// moves the overlay down.
constexpr int kBarHeight = 44;
// Where panels wait off screen.
constexpr int kParkedPanelY = 1024;
// The keyboard's height when no keyboard was seen yet (a desktop has none).
constexpr int kDefaultPanelHeight = 216;
// Reuse identifiers. The rows are cast with static_cast after dequeuing, so an identifier must
// stay tied to one row class: the first two to LabelRow, the last to TextRow.
const QString kTopicIdentifier = QStringLiteral("ReplyTopicCell");
const QString kOwnerIdentifier = QStringLiteral("ReplyOwnerCell");
const QString kTextIdentifier = QStringLiteral("ReplyTextCell");
const QString kSendKey = QStringLiteral("send");
// The dynamic property in which a bar button carries its ItemTag.
const char kTagProperty[] = "tag";

// Brings mixed line ends to "\n": "a\r\nb\rc" becomes "a\nb\nc".
QString normalizedLineEnds(QString text)
{
    // The pair has to go first. With the lone "\r" replaced first, "\r\n" would turn into "\n\n"
    // and add an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A row that only shows one line of text, used for the title and the account name.
class LabelRow : public VTTableViewCell
{
public:
    LabelRow(const QString &identifier, QWidget *parent = nullptr)
        : VTTableViewCell(Style::Default, identifier, parent)
    {
        setSelectionStyle(SelectionStyle::None);
        label = new platform::Label(contentView());
    }
    // The row under that identifier showing the text.
    static LabelRow *dequeue(platform::TableView *table, const QString &identifier, const QString &text)
    {
        // Null means there is no row to reuse, and a new one is made. Text and colours are set
        // either way, so a reused row shows no leftovers.
        auto *cell = static_cast<LabelRow *>(table->dequeueReusableCell(identifier));
        if (!cell)
            cell = new LabelRow(identifier);
        cell->label->setText(text);
        cell->updateBackground();
        return cell;
    }
    void layoutSubviews() override
    {
        VTTableViewCell::layoutSubviews();
        // 12 pixels are kept free on both sides. The qMax keeps the width from going negative
        // while the row is narrower than 24.
        label->setGeometry(12, 0, qMax(0, contentView()->width() - 24), contentView()->height());
    }
    void updateBackground() override
    {
        VTTableViewCell::updateBackground();
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Settings::defaultSetting()->frontGrayColor());
        label->setPalette(palette);
    }
    // Owned by the content view through Qt's parent link, as is the editor in TextRow.
    QLabel *label;
};

// The row with the editor. cellForRow() keeps a guarded pointer to its textView, which makes this
// widget the holder of the text being written.
class TextRow : public VTTableViewCell
{
public:
    explicit TextRow(QWidget *parent = nullptr) : VTTableViewCell(Style::Default, kTextIdentifier, parent)
    {
        setSelectionStyle(SelectionStyle::None);
        textView = new QPlainTextEdit(contentView());
        textView->setFrameShape(QFrame::NoFrame);
    }
    void layoutSubviews() override
    {
        VTTableViewCell::layoutSubviews();
        textView->setGeometry(contentView()->rect().adjusted(8, 4, -8, -4));
    }
    void updateBackground() override
    {
        VTTableViewCell::updateBackground();
        const Settings *settings = Settings::defaultSetting();
        QPalette palette = textView->palette();
        palette.setColor(QPalette::Base, settings->backgroundColor2());
        palette.setColor(QPalette::Text, settings->frontColor());
        textView->setPalette(palette);
    }
    QPlainTextEdit *textView;
};

} // namespace

ReplyTextViewController::ReplyTextViewController(QObject *parent)
    : ReplyTextViewController(PostingStatus::Form::Reply, parent)
{}

// The sequence is created here and used without a null check everywhere else, so it has to exist
// before any other method runs.
ReplyTextViewController::ReplyTextViewController(PostingStatus::Form form, QObject *parent)
    : VTProgressKeyViewController(parent), mSequence(new PostSendSequence(form, this, this))
{}

// The sequence is stopped first, then the objects that hold this form as a delegate are cut loose,
// so that none of them can call into a destroyed form.
ReplyTextViewController::~ReplyTextViewController()
{
    mSequence->cancel();
    if (mWordsView)
        mWordsView->setDelegate(nullptr);
    if (mSView)
        mSView->setDelegate(nullptr);
    if (mKeyboardBar) {
        mKeyboardBar->setActionDelegate(nullptr);
        // A bar that was never placed in a view has no parent to delete it, so it is deleted here.
        // Otherwise its parent does that.
        if (!mKeyboardBar->parent())
            delete mKeyboardBar.data();
    }
}

// The form does not own the delegate. It is stored twice, here for the cancel notice and in the
// sequence for the posting steps, so a change must go through this method to keep both the same.
void ReplyTextViewController::setDelegate(ReplyTextThreadProtocal *delegate)
{
    mDelegate = delegate;
    mSequence->setReplyDelegate(delegate, this);
}

// Replaces the whole text, in the field and in the editor if there is one. setPlainText() also
// drops the editor's undo history, so text added through here can't be undone step by step.
void ReplyTextViewController::setInitContent(const QString &text)
{
    mInitContent = normalizedLineEnds(text);
    if (mTextView)
        mTextView->setPlainText(mInitContent);
}

QString ReplyTextViewController::defaultReplyTitle() const
{
    // An item with an empty title counts as no item, and the stored title is used.
    if (mBbsItem && !mBbsItem->title().isEmpty())
        return mBbsItem->title();
    return mPostTitle;
}

QString ReplyTextViewController::postTitle() const
{
    return defaultReplyTitle();
}

QString ReplyTextViewController::currentText() const
{
    // Typing does not update mInitContent, so it may be stale while an editor exists. The guarded
    // pointer turns null when the editor is destroyed, and the field then serves again.
    return mTextView ? normalizedLineEnds(mTextView->toPlainText()) : mInitContent;
}

QString ReplyTextViewController::postMessage() const
{
    QString text = currentText();
    // currentText() has no "\r" left, so this can't double one: "a\nb" is sent as "a\r\nb".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// --- drafts ---

QString ReplyTextViewController::cacheKey(const QString &field) const
{
    // className() gives the class of the actual object, so a derived form with its own Q_OBJECT
    // keeps separate drafts. Here the text's key is
    // "_global_ReplyTextViewController_initContent_post_cache_". Renaming the class or a field
    // makes stored drafts unreachable.
    return QStringLiteral("_global_%1_%2_post_cache_").arg(QString::fromLatin1(metaObject()->className()), field);
}

// Must run before the first table reload, since a new text row is filled from mInitContent.
void ReplyTextViewController::loadCacheData()
{
    // A draft never replaces what the opener handed in; a value of the
    // wrong type is ignored.
    const auto &defaults = platform::UserDefaults::standardUserDefaults();
    if (cacheTitle() && mPostTitle.isEmpty()) {
        const QVariant title = defaults.value(cacheKey(QStringLiteral("postTitle")));
        if (title.typeId() == QMetaType::QString)
            mPostTitle = title.toString();
    }
    if (cacheInitContent() && mInitContent.isEmpty()) {
        const QVariant text = defaults.value(cacheKey(QStringLiteral("initContent")));
        if (text.typeId() == QMetaType::QString)
            mInitContent = normalizedLineEnds(text.toString());
    }
    // The list is rebuilt from the stored one, with fromDraft() reading the maps that
    // saveCacheData() wrote with toDraft(). With no stored list it is left as it is.
    if (cachePostImages()) {
        const QVariant images = defaults.value(cacheKey(QStringLiteral("mBBSPostImages")));
        if (images.typeId() == QMetaType::QVariantList) {
            mImages.clear();
            for (const QVariant &image : images.toList())
                mImages << BBSPostImage::fromDraft(image.toMap());
        }
    }
}

bool ReplyTextViewController::needSaveCacheData() const
{
    // Text counts even in a form that does not cache it, while a title or pictures count only when
    // the form caches them. A plain reply with just the thread's title therefore has no draft.
    return (cacheTitle() && !postTitle().isEmpty()) || !currentText().isEmpty() ||
           (cachePostImages() && !mImages.isEmpty());
}

void ReplyTextViewController::saveCacheData()
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    if (cacheTitle())
        defaults.setValue(cacheKey(QStringLiteral("postTitle")), postTitle());
    if (cacheInitContent()) {
        // The field is brought up to date from the editor first, so the stored draft and
        // mInitContent agree.
        mInitContent = currentText();
        defaults.setValue(cacheKey(QStringLiteral("initContent")), mInitContent);
    }
    if (cachePostImages()) {
        QVariantList images;
        for (const BBSPostImage &image : std::as_const(mImages))
            images << image.toDraft();
        defaults.setValue(cacheKey(QStringLiteral("mBBSPostImages")), images);
    }
    defaults.synchronize();
}

// Removes the stored values only; the editor's text and mImages stay in memory. The keys are
// guarded by the same hooks as in saveCacheData(), so both touch the same set.
void ReplyTextViewController::deleteCacheData()
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    if (cacheTitle())
        defaults.remove(cacheKey(QStringLiteral("postTitle")));
    if (cacheInitContent())
        defaults.remove(cacheKey(QStringLiteral("initContent")));
    if (cachePostImages())
        defaults.remove(cacheKey(QStringLiteral("mBBSPostImages")));
    defaults.synchronize();
}

bool ReplyTextViewController::exitCancelAtSaveCacheData()
{
    // With nothing worth keeping the user is not asked, and the form may close.
    if (!needSaveCacheData())
        return true;
    const auto style = Settings::defaultSetting()->actionSheetStyle()
                           ? NLBaseAlert::ActionSheetStyle::BlackTranslucent
                           : NLBaseAlert::ActionSheetStyle::Default;
    // The sheet answers with the button's index: 0 for the delete button, 1 for the save button
    // and 2 for the cancel button, as the cases below use them.
    switch (NLBaseAlert::ActionSheet(style, QString(), QStringLiteral("取消"), QStringLiteral("删除草稿"),
                                     {QStringLiteral("存储草稿")})) {
    case 0:
        deleteCacheData();
        return true;
    case 1:
        saveCacheData();
        return true;
    // Cancel keeps the form open but still stores the draft as it stands now.
    case 2:
        saveCacheData();
        return false;
    default:
        // No choice keeps the form and its text, as "取消" does.
        return false;
    }
}

// Closes after the draft question alone. Unlike backAction(), it neither cancels the sequence nor
// tells the delegate.
void ReplyTextViewController::popCurrentViewController()
{
    if (exitCancelAtSaveCacheData())
        autoPopViewController();
}

// --- text ---

void ReplyTextViewController::addTextToReplayTextField(const QString &text)
{
    // Puts the text on a line of its own: "ab" plus "c" gives "ab\nc\n" once setInitContent() has
    // evened the line ends. If the text already ends in "\n", an empty line appears between, since
    // the separator is added to any text that isn't empty.
    QString current = currentText();
    if (!current.isEmpty())
        current += QStringLiteral("\r\n");
    current += text + QStringLiteral("\r\n");
    setInitContent(current);
}

// Continues the current line instead of starting a new one: "ab" plus "c" gives "abc\n".
void ReplyTextViewController::addCustomTextReplayToTextField(const QString &text)
{
    setInitContent(currentText() + text + QLatin1Char('\n'));
}

void ReplyTextViewController::addImageInfoToReplayTextField(const QString &address)
{
    addTextToReplayTextField(address);
}

// Cuts from the end, counted in QString units of the text with "\n" line ends, so a line end
// counts as one. "abcdef" with length 2 leaves "abcd", and a length of 6 or more leaves it empty.
// Nothing happens when option is false or the length is not positive.
void ReplyTextViewController::removeTextFromReplayTextField(int length, bool option)
{
    if (!option || length <= 0)
        return;
    const QString current = currentText();
    setInitContent(current.size() > length ? current.left(current.size() - length) : QString());
}

void ReplyTextViewController::disableTextInput()
{
    if (mTextView)
        mTextView->setEnabled(false);
}

void ReplyTextViewController::enableTextInput()
{
    if (mTextView)
        mTextView->setEnabled(true);
}

void ReplyTextViewController::showKeyBoard()
{
    if (!mTextView)
        return;
    mTextView->setFocus();
    // Typing goes on after a loaded draft or inserted text, because setPlainText() leaves the
    // cursor elsewhere.
    mTextView->moveCursor(QTextCursor::End);
}

void ReplyTextViewController::hidKeyBoard()
{
    if (mTextView)
        mTextView->clearFocus();
}

void ReplyTextViewController::hideAllKeyboard()
{
    hidKeyBoard();
    removeWordsView();
    removeSmailView();
}

void ReplyTextViewController::toggeUser()
{
    if (!userRowsFold())
        return;
    // The reload may build a new text row, which is filled from mInitContent, so the typed text is
    // copied there first. Without this, folding the rows could bring back an older text.
    mInitContent = currentText();
    mShowUser = !mShowUser;
    updateTitleArrow();
    mTableView->reloadData();
}

void ReplyTextViewController::updateTitleArrow()
{
    // Up means the rows show and a tap folds them away; down means they are hidden.
    if (mTitleButton && userRowsFold())
        mTitleButton->setArrowType(mShowUser ? Qt::UpArrow : Qt::DownArrow);
}

// --- keyboard bar and panels ---

QAbstractButton *ReplyTextViewController::barButton(const QString &image, int index, int tag)
{
    QAbstractButton *button =
        mKeyboardBar->buttomItemNormalImage(PostingImages::imageNamed(image), index, false);
    // A button's position depends on which inputs the form enables, so the tag and not the index
    // says what it does. With only word input on, index 0 is the phrases button and index 1 the
    // keyboard button.
    button->setProperty(kTagProperty, tag);
    return button;
}

QWidget *ReplyTextViewController::keyBoardTopView()
{
    // With all three inputs off, as in this class's defaults, there would be only a keyboard
    // button, so no bar is made. Other code has to expect a null mKeyboardBar.
    if (!enableCameraInput() && !enableWordInput() && !enableSmailInput())
        return nullptr;
    if (mKeyboardBar)
        return mKeyboardBar;
    mKeyboardBar = new VTKeyboardExView;
    mKeyboardBar->resize(view() ? view()->width() : 320, kKeyBoardTopViewHeight);
    mKeyboardBar->setActionDelegate(this);
    QList<QAbstractButton *> items;
    int index = 0;
    if (enableCameraInput())
        items << barButton(QStringLiteral("key_img_photo.png"), index++, CameraTag);
    if (enableWordInput())
        items << barButton(QStringLiteral("key_img_word.png"), index++, WordTag);
    if (enableSmailInput())
        items << barButton(QStringLiteral("key_img_emotion.png"), index++, SmileTag);
    // Comes last and takes the index left over by the optional buttons.
    items << barButton(QStringLiteral("key_img_keyboard.png"), index, KeyboardTag);
    mKeyboardBar->addCustomItem(items);
    return mKeyboardBar;
}

void ReplyTextViewController::VTKeyboardExViewActionIndex(VTKeyboardExView *bar, int index)
{
    // While the title has the focus in a form that reports it, taps are dropped, as the panels
    // insert into the body text.
    if (titleCellFirstResponder())
        return;
    const QList<QAbstractButton *> items = bar->itemList();
    if (index < 0 || index >= items.size())
        return;
    switch (items[index]->property(kTagProperty).toInt()) {
    case CameraTag:
        showCamera();
        break;
    case WordTag:
        // Both panels take the same place at the bottom, so the other one is sent away before this
        // one slides in.
        removeSmailView();
        showWordView();
        hidKeyBoard();
        break;
    case SmileTag:
        removeWordsView();
        showSmailView();
        hidKeyBoard();
        break;
    case KeyboardTag:
        removeWordsView();
        removeSmailView();
        showKeyBoard();
        break;
    }
}

// Slides a panel in from below the view or back out. A leaving panel keeps its size and is hidden
// only when the animation ends.
void ReplyTextViewController::slidePanel(QWidget *panel, bool in)
{
    QWidget *host = view();
    const double seconds = mKeyBoardAnimationTimer();
    if (!in) {
        const QRect out(panel->x(), kParkedPanelY, panel->width(), panel->height());
        // The panel may be destroyed while it is still sliding, so the callback checks a guarded
        // pointer.
        const QPointer<QWidget> guard(panel);
        platform::ViewAnimation::animateGeometry(panel, out, seconds, [guard] {
            if (guard)
                guard->hide();
        });
        return;
    }
    const QRect keyboard = mKeyboardBounds();
    // In landscape the width of the keyboard's bounds is taken as its height. Zero or less means
    // no keyboard has been seen, and the default height is used.
    int height = isLandscapeMode() ? keyboard.width() : keyboard.height();
    if (height <= 0)
        height = kDefaultPanelHeight;
    // With a view 667 high, a panel of 216 and a bar of 44 at y 623, the bar's bottom is 667, so
    // it moves to y 407 and the panel ends at 451, right under it. When the panels are switched,
    // 451 + 216 no longer exceeds 667 and the bar stays. Without a bar in this view the sum equals
    // the view's height, so nothing moves.
    const int barBottom = mKeyboardBar && mKeyboardBar->parentWidget() == host
                              ? mKeyboardBar->y() + mKeyboardBar->height()
                              : host->height() - height;
    // A bar resting on the bottom edge moves up to make room.
    if (mKeyboardBar && mKeyboardBar->parentWidget() == host && barBottom + height > host->height()) {
        const QRect barTo(0, host->height() - height - mKeyboardBar->height(), host->width(),
                          mKeyboardBar->height());
        platform::ViewAnimation::animateGeometry(mKeyboardBar, barTo, seconds);
    }
    // A panel that is hidden or in another parent starts from the parked position. One still
    // sliding out keeps its place and turns round from there. setParent() hides a widget, so
    // show() has to follow it.
    if (panel->parentWidget() != host || panel->isHidden()) {
        panel->setParent(host);
        panel->setGeometry(0, kParkedPanelY, host->width(), height);
        panel->show();
    }
    panel->raise();
    platform::ViewAnimation::animateGeometry(panel, QRect(0, host->height() - height, host->width(), height),
                                             seconds);
}

void ReplyTextViewController::showWordView()
{
    if (!mWordsView)
        mWordsView = new VTWordsView;
    // Set on each showing, because removeWordsView() clears it. The smilies panel works the same
    // way.
    mWordsView->setDelegate(this);
    slidePanel(mWordsView, true);
}

void ReplyTextViewController::showSmailView()
{
    if (!mSView)
        mSView = new SmiliesView;
    mSView->setDelegate(this);
    slidePanel(mSView, true);
}

void ReplyTextViewController::removeWordsView()
{
    // A panel not on screen has nothing to slide out.
    if (!mWordsView || mWordsView->isHidden() || !mWordsView->parentWidget())
        return;
    // Cleared before the slide starts, so a tap on the leaving panel inserts nothing.
    mWordsView->setDelegate(nullptr);
    slidePanel(mWordsView, false);
}

void ReplyTextViewController::removeSmailView()
{
    if (!mSView || mSView->isHidden() || !mSView->parentWidget())
        return;
    mSView->setDelegate(nullptr);
    slidePanel(mSView, false);
}

void ReplyTextViewController::VTWordsViewInputObject(VTWordsView *, const BBSComWordPtr &word)
{
    addCustomTextReplayToTextField(word ? word->content() : QString());
}

void ReplyTextViewController::SmiliesViewInputText(SmiliesView *, const QString &text)
{
    addTextToReplayTextField(text);
}

void ReplyTextViewController::SmiliesViewRemoveLength(SmiliesView *, int length, int option)
{
    removeTextFromReplayTextField(length, option != 0);
}

// --- pictures ---

void ReplyTextViewController::showCamera()
{
    const auto style = NLBaseAlert::ActionSheetStyle::BlackTranslucent;
    // This sheet has no delete button, so the first choice, the album, is index 0 and the camera
    // is 1. Any other answer does nothing.
    switch (NLBaseAlert::ActionSheet(style, QStringLiteral("上传图片"), QStringLiteral("取消"), QString(),
                                     {QStringLiteral("相册"), QStringLiteral("拍照")})) {
    case 0:
        insertImageFromAlbumAction();
        break;
    case 1:
        insertImageFromCameraAction();
        break;
    default:
        break;
    }
}

void ReplyTextViewController::insertImageFromAlbumAction()
{
    openPicker(VTImagePickerController::SourceType::PhotoLibrary);
}

void ReplyTextViewController::insertImageFromCameraAction()
{
    openPicker(VTImagePickerController::SourceType::Camera);
}

void ReplyTextViewController::openPicker(VTImagePickerController::SourceType source)
{
    // The text is on its way: a picture now would come too late for it.
    if (mSequence->isSending())
        return;
    if (!VTImagePickerController::isSourceTypeAvailable(source)) {
        NLBaseAlert::SystemAlert(source == VTImagePickerController::SourceType::Camera
                                     ? QStringLiteral("设备无此功能")
                                     : QStringLiteral("相册不可用！"));
        return;
    }
    // Pictures still being prepared count: each will join the list.
    const int limit = defaultMaxImageNumber();
    // With a limit of 5, three pictures in the list and two being prepared already refuse the next
    // one.
    if (mImages.size() + mPreparing >= limit) {
        NLBaseAlert::SystemAlert(QStringLiteral("提交图片数量已经达到上限(%1).").arg(limit));
        return;
    }
    // The picker lives on the stack and is gone when this method returns, so it must not be kept
    // beyond pick().
    VTImagePickerController picker(source);
    picker.setDelegate(this);
    picker.pick(view());
}

void ReplyTextViewController::imagePickerControllerDidFinishPicking(VTImagePickerController *,
                                                                    const QString &filePath)
{
    // Counted before the work starts, so sendAction() and openPicker() see the picture at once.
    ++mPreparing;
    // Decoding, scaling and encoding run on the thread pool.
    PostImagePreparer::prepareAsync(filePath, this, [this](PreparedPicture picture) {
        // Comes before the early return so that the count is right however the form stands. A
        // missed decrement would block sending for good.
        --mPreparing;
        // A form closed meanwhile uploads nothing and says nothing.
        if (mClosing || mSequence->isCanceled())
            return;
        pictureReady(picture);
    });
}

void ReplyTextViewController::imagePickerControllerDidCancel(VTImagePickerController *) {}

void ReplyTextViewController::pictureReady(const PreparedPicture &picture)
{
    // A non-empty error text is the sign that preparing failed.
    if (!picture.error.isEmpty()) {
        NLBaseAlert::ShowTipMessage(picture.error);
        return;
    }
    auto image = std::make_unique<BBSPostImage>();
    // The picture arrives as JPEG data. A form that wants PNG has it decoded and saved as an
    // image; otherwise the bytes are handed on without being encoded again.
    const bool saved = postImagePNGType()
                           ? image->saveImageToLocalTemp(QImage::fromData(picture.jpeg, "JPEG"))
                           : image->saveJPEGDataToLocalTemp(picture.jpeg);
    if (!saved)
        return;
    // The overlay goes up only after the file is saved, so the returns above have no overlay to
    // take down.
    showMBActive();
    // Ownership of the image moves to the sequence.
    mSequence->performPostImageToServere(std::move(image));
}

// The list keeps a copy and the passed object is freed on return. Null is ignored.
void ReplyTextViewController::addPostImage(std::unique_ptr<BBSPostImage> image)
{
    if (image)
        mImages << *image;
}

// --- actions ---

bool ReplyTextViewController::readyToSend(const QString &text)
{
    // Only a text of length zero is refused; spaces or line ends alone pass this check.
    if (text.isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("回复内容不能为空"));
        return false;
    }
    return true;
}

void ReplyTextViewController::sendAction()
{
    if (mSequence->isSending())
        return;
    // A picture still being prepared would miss the post, and its address
    // would land in a text already sent.
    if (mPreparing > 0) {
        NLBaseAlert::ShowTipMessage(kPreparingTip);
        return;
    }
    // The text is taken now and captured by the delayed call, so edits made during the 100 ms
    // delay are not part of the post.
    const QString text = postMessage();
    if (!readyToSend(text))
        return;
    showMBActive();
    // The key ties the pending call to this form, and backAction() uses it to call the send off.
    platform::Delayed::after(this, kSendKey, kSendDelayMs, [this, text] { mSequence->sendmessage(text); });
}

void ReplyTextViewController::backAction()
{
    // The check of mClosing comes first, so a second tap on a closing form does not bring up the
    // draft question again.
    if (mClosing || !exitCancelAtSaveCacheData())
        return;
    // Only now is the form really going: a send still running ends silently.
    mSequence->cancel();
    // Covers a send that is still waiting out its delay and has not reached the sequence yet.
    platform::Delayed::cancel(this, kSendKey);
    // The delegate is told while the form is still in place, before the pop or dismissal starts.
    notifyCancel();
    hideMBActive();
    autoPopViewController();
}

void ReplyTextViewController::notifyCancel()
{
    if (mDelegate)
        mDelegate->ReplyPostCancel(this);
}

void ReplyTextViewController::autoPopViewController()
{
    if (mClosing)
        return;
    // Set before leaving, so a call that comes back here during the dismissal returns at once.
    mClosing = true;
    // A pop needs a screen beneath this one. As the only screen of a navigation stack, or without
    // one, the form is dismissed instead, through the dismiss delegate's route if there is one.
    if (platform::NavigationController *navigation = navigationController();
        navigation && navigation->viewControllers().size() > 1) {
        navigation->popViewController(true);
        return;
    }
    if (dissDelegate()) {
        ZCDismissModalViewControllerAnimated(true);
        return;
    }
    dismissViewController(true);
}

// --- table ---

platform::TableViewCell *ReplyTextViewController::cellForRow(platform::TableView *table,
                                                             const platform::IndexPath &indexPath)
{
    // With the rows folded the table has one row, and its index 0 stands for the text row, which
    // is otherwise row 2.
    const int row = mShowUser ? indexPath.row : 2;
    if (row == 0)
        return titleCell(table);
    if (row == 1)
        return ownerCell(table);
    auto *cell = static_cast<TextRow *>(table->dequeueReusableCell(kTextIdentifier));
    if (!cell) {
        cell = new TextRow;
        // Only a new row is filled. A reused one still holds the editor with the user's text,
        // which mInitContent could be behind.
        cell->textView->setPlainText(mInitContent);
    }
    // From here on currentText() reads the editor instead of mInitContent.
    mTextView = cell->textView;
    cell->updateBackground();
    return cell;
}

platform::TableViewCell *ReplyTextViewController::titleCell(platform::TableView *table)
{
    return LabelRow::dequeue(table, kTopicIdentifier, defaultReplyTitle());
}

platform::TableViewCell *ReplyTextViewController::ownerCell(platform::TableView *table)
{
    return LabelRow::dequeue(table, kOwnerIdentifier, Settings::defaultSetting()->username());
}

qreal ReplyTextViewController::heightForRow(platform::TableView *table, const platform::IndexPath &indexPath)
{
    // The fold has to be checked too, since row 0 is the text row when folded. For a table 623
    // high the text row gets 535 with the two rows of 44 showing and 623 without them, and at
    // least 200 in a low table.
    if (mShowUser && indexPath.row < 2)
        return kRowHeight;
    // The text row fills the rest of the table.
    return qMax<qreal>(200, table->height() - (mShowUser ? 2 * kRowHeight : 0));
}

QRect ReplyTextViewController::MBFrame()
{
    QRect frame = view()->rect();
    // A view 667 high gives int(500.25), so 500.
    frame.setHeight(int(frame.height() * 0.75));
    if (dissDelegate())
        frame.translate(0, kBarHeight);
    return frame;
}

void ReplyTextViewController::loadView()
{
    auto *root = new QWidget;
    // A starting size on which the positions below are worked out.
    root->resize(375, 667);
    mNav = new NavigationView(root);
    mNav->setGeometry(0, 0, root->width(), kBarHeight);
    mBtnBack = new QToolButton(mNav);
    mBtnBack->setAutoRaise(true);
    mBtnBack->setIconSize(QSize(32, 32));
    mBtnBack->setGeometry(6, 2, 40, 40);
    mBtnBack->setAccessibleName(QStringLiteral("返回"));
    mBtnSend = new QToolButton(mNav);
    mBtnSend->setAutoRaise(true);
    mBtnSend->setGeometry(root->width() - 46, 2, 40, 40);
    mBtnSend->setAccessibleName(QStringLiteral("发送"));
    // The title button: in the forms whose title and account rows fold,
    // its arrow shows which way a tap moves them.
    mTitleButton = new QToolButton(mNav);
    mTitleButton->setAutoRaise(true);
    mTitleButton->setText(customTitle());
    mTitleButton->setFocusPolicy(Qt::NoFocus);
    if (userRowsFold()) {
        mTitleButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        mTitleButton->setArrowType(Qt::UpArrow);
        mTitleButton->setAccessibleDescription(QStringLiteral("显示或隐藏标题和帐号"));
    } else {
        mTitleButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // In a form that does not fold, the button is just a caption and takes no taps.
        mTitleButton->setEnabled(false);
    }
    // Centred in the bar, as wide as what it shows.
    mTitleButton->adjustSize();
    // The width is capped so the title stays clear of the buttons: at 375 wide it is at most 275,
    // from x 50 to 325, while the back button ends at 46 and the send button starts at 329.
    mTitleButton->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                  QSize(qMin(mTitleButton->width(), root->width() - 100), kBarHeight),
                                                  QRect(0, 0, root->width(), kBarHeight)));
    mTableView = new platform::TableView(root);
    mTableView->setGeometry(0, kBarHeight, root->width(), root->height() - kBarHeight);
    mTableView->setDataSource(this);
    mTableView->setDelegate(this);
    setView(root);
}

void ReplyTextViewController::viewDidLoad()
{
    // Comes before the reload below, which builds the text row from the loaded draft.
    loadCacheData();
    VTProgressKeyViewController::viewDidLoad();
    const Settings *settings = Settings::defaultSetting();
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, settings->backgroundColor());
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    QPalette tablePalette = mTableView->palette();
    tablePalette.setColor(QPalette::Window, settings->backgroundColor2());
    tablePalette.setColor(QPalette::Base, settings->backgroundColor2());
    mTableView->setPalette(tablePalette);
    QPalette titlePalette = mTitleButton->palette();
    titlePalette.setColor(QPalette::ButtonText, settings->frontColor());
    // The button is disabled in forms that do not fold, and without this its title would be drawn
    // in the greyed colour.
    titlePalette.setColor(QPalette::Disabled, QPalette::ButtonText, settings->frontColor());
    titlePalette.setColor(QPalette::WindowText, settings->frontColor());
    mTitleButton->setPalette(titlePalette);
    connect(mTitleButton, &QToolButton::clicked, this, [this] { toggeUser(); });
    mBtnBack->setIcon(QIcon(UIKitImages::imageNamed(settings->night() ? QStringLiteral("nav_btn_back_nt.png")
                                                                      : QStringLiteral("nav_btn_back.png"))));
    const QPixmap send = UIKitImages::imageNamed(sendButtonImageName());
    if (send.isNull()) {
        // No artwork shipped for it: the word says what the button does.
        mBtnSend->setText(QStringLiteral("发送"));
        QPalette sendPalette = mBtnSend->palette();
        sendPalette.setColor(QPalette::ButtonText, settings->frontColor());
        mBtnSend->setPalette(sendPalette);
    } else
        mBtnSend->setIcon(QIcon(send));
    connect(mBtnBack, &QToolButton::clicked, this, [this] { backAction(); });
    connect(mBtnSend, &QToolButton::clicked, this, [this] { sendAction(); });
    // The field starts out false, so it is set before the reload for the title and account rows to
    // show from the start.
    mShowUser = true;
    updateTitleArrow();
    mTableView->reloadData();
    static const char *const categories[] = {"回帖", "发帖", "报告"};
    // Used as an index into the list above; a value outside 0 to 2 is not tracked.
    const int tracker = trackerType();
    if (tracker >= 0 && tracker < 3)
        UIViewControllerTracker::trackCategory(QString::fromUtf8(categories[tracker]));
}

void ReplyTextViewController::viewDidAppear(bool animated)
{
    VTProgressKeyViewController::viewDidAppear(animated);
    // A desktop has no on-screen keyboard: the bar rests on the bottom edge
    // until a keyboard shows.
    if (needShowKeyBoardTopView())
        addSubViewKeyBoardTopView();
    // Runs on each appearance, so coming back to the form also returns the focus to the text, with
    // the cursor at its end.
    showKeyBoard();
}

bool ReplyTextViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

QColor ReplyTextViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

void ReplyTextViewController::handleCustomTopViewAtViewDidLoad()
{
    resetView(mNav, 20, 0);
    resetView(mTableView, 20, -20);
}

void ReplyTextViewController::viewWillAppear(bool animated)
{
    VTProgressKeyViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController()) {
        // The state is read before the bar is hidden, since viewWillDisappear() puts it back for
        // the next screen. The form draws its own bar, mNav, in its place.
        mNavBarWasHidden = navigation->isNavigationBarHidden();
        navigation->setNavigationBarHidden(true, false);
    }
}

void ReplyTextViewController::viewWillDisappear(bool animated)
{
    VTProgressKeyViewController::viewWillDisappear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(mNavBarWasHidden, animated);
}
