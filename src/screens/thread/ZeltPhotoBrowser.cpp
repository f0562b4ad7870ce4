/*
 * Shows a list of photos one page at a time on a black view, turned by drag, wheel, keys or jumps.
 * Every move ends in setContentOffsetX(): tilePages() puts pages under the offset, then the
 * current index follows from it, and a new index drops far pictures and queues the neighbours.
 * Loads report back through the delegate methods, which refresh the page shown and let the queued
 * neighbours start. mOffsetX, mCurrentPageIndex and the two page sets are the shared state;
 * loadView() must have built the pager before any of it has a size.
 */
#include "screens/thread/ZeltPhotoBrowser.h"

#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoAlbum.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "screens/thread/ZeltPhotoPageView.h"
#include "shell/VTMFMailComposeViewController.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/UIKitImages.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

namespace {

const QString kLayoutKey = QStringLiteral("ZeltPhotoBrowser.layout");
const QString kNeighboursKey = QStringLiteral("ZeltPhotoBrowser.neighbours");
constexpr int kLayoutDelayMs = 100;
// A drag this far turns the page.
constexpr qreal kTurnDistance = 50.0;
// Movement of up to this many pixels still counts as a click, which toggles the controls; beyond
// it the press becomes a drag.
constexpr qreal kClickSlop = 6.0;

} // namespace

// Takes the photos without loading any: the first request goes out in loadView(), once the page
// size is known.
ZeltPhotoBrowser::ZeltPhotoBrowser(const QList<ZeltPhotoPtr> &photos, QObject *parent)
    : BaseModalViewController(parent), mPhotos(photos)
{
    setHidesBottomBarWhenPushed(true);
    for (const ZeltPhotoPtr &photo : std::as_const(mPhotos)) {
        // The lambda holds a plain pointer: a ZeltPhotoPtr kept in the photo's own connection
        // would keep the photo alive for as long as the connection lasts.
        ZeltPhoto *p = photo.data();
        connect(p, &ZeltPhoto::fittedImageReady, this, [this, p] { fittedImageArrived(p); });
    }
    mControlVisibilityTimer.setSingleShot(true);
    connect(&mControlVisibilityTimer, &QTimer::timeout, this, [this] { setControlsHidden(true); });
}

// The photos are shared and may outlive the browser, while each keeps a plain delegate pointer to
// it. Releasing them cancels their loads and clears that pointer, so no answer reaches a destroyed
// browser.
ZeltPhotoBrowser::~ZeltPhotoBrowser()
{
    platform::Delayed::cancelAll(this);
    mControlVisibilityTimer.stop();
    for (const ZeltPhotoPtr &photo : std::as_const(mPhotos))
        photo->releasePhoto();
}

// Has an effect only before the view is loaded, since loadView() requests this page's picture and
// viewDidLoad() places the pages by it. An index outside the list falls back to 0.
void ZeltPhotoBrowser::setInitialPageIndex(int index)
{
    if (isViewLoaded())
        return;
    mCurrentPageIndex = index >= 0 && index < countOfPhotos() ? index : 0;
}

int ZeltPhotoBrowser::pagerWidth() const
{
    return mPagingScrollView ? mPagingScrollView->width() : 0;
}

// The pager is wider than the view by kPadding on both sides, so each page fills the view and a
// gap of twice kPadding separates two pages. Were kPadding 10 in a view 375 wide, the pager would
// be 395 wide and page 1 would start at 395 + 10 = 405 with a width of 375. Without a pager the
// width is 0.
QRect ZeltPhotoBrowser::frameForPageAtIndex(int index) const
{
    const int w = pagerWidth();
    const int h = mPagingScrollView ? mPagingScrollView->height() : 0;
    return QRect(w * index + kPadding, 0, qMax(0, w - 2 * kPadding), h);
}

void ZeltPhotoBrowser::loadView()
{
    auto *root = new QWidget;
    root->resize(375, 667);
    root->setFocusPolicy(Qt::StrongFocus);
    platform::View::setBackgroundColor(root, Qt::black);
    mPagingScrollView = new QWidget(root);
    mPagingScrollView->setObjectName(QStringLiteral("pagingScrollView"));
    // Must come before the imageAtIndex() call below, because loadPhoto() derives the fitting size
    // from this geometry.
    mPagingScrollView->setGeometry(-kPadding, 0, root->width() + 2 * kPadding, root->height());
    platform::View::setBackgroundColor(mPagingScrollView, Qt::black);
    mPagingScrollView->installEventFilter(this);
    // The shown picture's request goes out now: the rest of the view is built
    // while it travels.
    imageAtIndex(mCurrentPageIndex);

    // Palettes, not style sheets: the bar is built and shown while the
    // picture is on its way, and style sheets would hold the main thread.
    mToolbar = new QWidget(root);
    mToolbar->setObjectName(QStringLiteral("photoToolbar"));
    platform::View::setBackgroundColor(mToolbar, QColor(0, 0, 0, 128));
    QPalette white = mToolbar->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    white.setColor(QPalette::ButtonText, Qt::white);
    mNavTitle = new platform::Label(mToolbar);
    mNavTitle->setAlignment(Qt::AlignCenter);
    mNavTitle->setPalette(white);
    QFont font = mNavTitle->font();
    font.setPixelSize(17);
    mNavTitle->setFont(font);
    // Builds a toolbar button that shows the named image, or the fallback text when that image
    // can't be found, and calls the given member function when clicked.
    const auto makeButton = [this, white](const QString &image, const QString &fallback,
                                          void (ZeltPhotoBrowser::*action)()) {
        auto *button = new QToolButton(mToolbar);
        const QPixmap pixmap = UIKitImages::imageNamed(image);
        if (pixmap.isNull())
            button->setText(fallback);
        else
            button->setIcon(QIcon(pixmap));
        button->setAutoRaise(true);
        button->setPalette(white);
        QFont buttonFont = button->font();
        buttonFont.setPixelSize(20);
        button->setFont(buttonFont);
        connect(button, &QToolButton::clicked, this, [this, action] { (this->*action)(); });
        return button;
    };
    mBackButton = makeButton(QStringLiteral("nav_btn_back.png"), QStringLiteral("‹"), &ZeltPhotoBrowser::back);
    mBtnShare = makeButton(QStringLiteral("nav_btn_sent.png"), QStringLiteral("⇪"), &ZeltPhotoBrowser::sharePhoto);
    // From here events of the root reach eventFilter() although setView() has not run yet, which
    // is why the filter asks isViewLoaded() first.
    root->installEventFilter(this);
    setView(root);
}

// Gives the children their first geometry and fills the pager; performLayout() replaces that
// geometry shortly afterwards and moves the toolbar to the bottom.
void ZeltPhotoBrowser::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    QWidget *root = view();
    mToolbar->setGeometry(0, 20, root->width(), kBarHeight);
    mNavTitle->setGeometry(0, 0, root->width(), kBarHeight);
    mBackButton->setGeometry(0, 0, kBarHeight, kBarHeight);
    mBtnShare->setGeometry(root->width() - kBarHeight, 0, kBarHeight, kBarHeight);
    // The caption exists only when a title is wanted, so other methods test mTitleView and
    // mTitleLable for null before using them.
    if (mNeedTitle) {
        mTitleView = new QWidget(root);
        mTitleView->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 128);"));
        mTitleView->setGeometry(0, root->height() - kCaptionHeight, root->width(), kCaptionHeight);
        mTitleLable = new QTextEdit(mTitleView);
        mTitleLable->setReadOnly(true);
        mTitleLable->setFrameShape(QFrame::NoFrame);
        mTitleLable->setStyleSheet(QStringLiteral("color: white; background: transparent; font-size: 13px;"));
        mTitleLable->setGeometry(5, 0, root->width() - 10, 70);
    }
    // The offset must match the initial index before tilePages() runs, or page 0 would be tiled.
    // The neighbours come after the tiling because their start depends on whether the current page
    // is displayed.
    mOffsetX = pagerWidth() * mCurrentPageIndex;
    tilePages();
    updateNavigation();
    loadAdjacentPhotosIfNecessary();
    platform::Delayed::after(this, kLayoutKey, kLayoutDelayMs, [this] { performLayout(); });
}

void ZeltPhotoBrowser::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    view()->setFocus();
    hideControlsAfterDelay();
}

void ZeltPhotoBrowser::viewWillDisappear(bool animated)
{
    BaseModalViewController::viewWillDisappear(animated);
    cancelControlHiding();
}

// Refits everything to the view's present size while keeping the same page current.
void ZeltPhotoBrowser::performLayout()
{
    if (!isViewLoaded())
        return;
    // While this is set scrollViewDidScroll() returns at once, so an old offset measured against
    // the new pager width can't select another page.
    mPerformingLayout = true;
    QWidget *root = view();
    const int current = mCurrentPageIndex;
    mToolbar->setGeometry(0, root->height() - kBarHeight, root->width(), kBarHeight);
    mNavTitle->setGeometry(0, 0, root->width(), kBarHeight);
    mBtnShare->setGeometry(root->width() - kBarHeight, 0, kBarHeight, kBarHeight);
    if (mTitleView)
        mTitleView->setGeometry(0, root->height() - kCaptionHeight - kBarHeight, root->width(), kCaptionHeight);
    mPagingScrollView->setGeometry(-kPadding, 0, root->width() + 2 * kPadding, root->height());
    // The offset is in pixels and goes stale when the width changes: for page 2, a pager growing
    // from 395 to 687 moves it from 790 to 1374.
    mOffsetX = pagerWidth() * current;
    for (ZeltPhotoPageView *page : std::as_const(mVisiblePages)) {
        page->setGeometry(frameForPageAtIndex(page->index()).translated(-qRound(mOffsetX), 0));
        page->setMaxMinZoomScalesForCurrentBounds();
    }
    mCurrentPageIndex = current;
    mPerformingLayout = false;
    // Pages were only resized above; this adds or recycles pages for the new range.
    tilePages();
}

// Makes the set of visible pages match the offset: pages out of range are recycled, missing ones
// are taken from the recycled set or created, and all are then moved. It may be called at any time
// and leaves pages still in range configured as they are.
void ZeltPhotoBrowser::tilePages()
{
    const int w = pagerWidth();
    // A pager with no width yet shows nothing (and divides by nothing).
    if (w <= 0 || mPhotos.isEmpty())
        return;
    const int last = countOfPhotos() - 1;
    const qreal minX = mOffsetX;
    const qreal maxX = mOffsetX + w;
    // The padding is left out of the range so that a neighbour counts only once its own area
    // enters the view. With a width of 395 and padding of 10, offset 395 gives floor(415/395) = 1
    // and floor(769/395) = 1, so one page; offset 416 gives 1 and floor(790/395) = 2, so two. The
    // bounds keep both ends inside the list.
    const int firstIndex = qBound(0, int(std::floor((minX + 2 * kPadding) / w)), last);
    const int lastIndex = qBound(0, int(std::floor((maxX - 2 * kPadding - 1) / w)), last);
    // Iterates over a copy, because the loop removes pages from mVisiblePages.
    for (ZeltPhotoPageView *page : QSet<ZeltPhotoPageView *>(mVisiblePages)) {
        if (page->index() < firstIndex || page->index() > lastIndex) {
            mVisiblePages.remove(page);
            mRecycledPages.insert(page);
            page->setIndex(ZeltPhotoPageView::kNoIndex);
            page->hide();
        }
    }
    for (int index = firstIndex; index <= lastIndex; ++index) {
        if (isDisplayingPageForIndex(index))
            continue;
        ZeltPhotoPageView *page = nullptr;
        if (!mRecycledPages.isEmpty()) {
            page = *mRecycledPages.begin();
            mRecycledPages.erase(mRecycledPages.begin());
        } else {
            page = new ZeltPhotoPageView(this, mPagingScrollView);
            // Connected once per page object, which later serves other photos, so the index is
            // read when the signal arrives and not captured here.
            connect(page, &ZeltPhotoPageView::painted, this, [this, page] { pageWasPainted(page->index()); });
        }
        configurePage(page, index);
        mVisiblePages.insert(page);
        page->show();
    }
    // Pages that stayed visible need this too: their position in the pager depends on the offset,
    // which may have changed.
    for (ZeltPhotoPageView *page : std::as_const(mVisiblePages))
        page->setGeometry(frameForPageAtIndex(page->index()).translated(-qRound(mOffsetX), 0));
}

void ZeltPhotoBrowser::configurePage(ZeltPhotoPageView *page, int index)
{
    page->setGeometry(frameForPageAtIndex(index).translated(-qRound(mOffsetX), 0));
    page->setIndex(index);
    const ZeltPhotoPtr &photo = mPhotos.at(index);
    // A load that has already failed sends no further message, so a page arriving later takes the
    // stored reason. If a new load is running, its own result is awaited instead.
    if (!photo->isImageAvailable() && !photo->failureReason().isNull() && !photo->workingInBackground())
        page->displayImageFailure(photo->failureReason());
}

bool ZeltPhotoBrowser::isDisplayingPageForIndex(int index) const
{
    return pageDisplayedAtIndex(index) != nullptr;
}

ZeltPhotoPageView *ZeltPhotoBrowser::pageDisplayedAtIndex(int index) const
{
    for (ZeltPhotoPageView *page : mVisiblePages) {
        if (page->index() == index)
            return page;
    }
    return nullptr;
}

QList<ZeltPhotoPageView *> ZeltPhotoBrowser::visiblePages() const
{
    return mVisiblePages.values();
}

int ZeltPhotoBrowser::heldPictureCount() const
{
    int held = 0;
    for (const ZeltPhotoPtr &photo : mPhotos)
        held += photo->isImageAvailable() ? 1 : 0;
    return held;
}

// Answers the held picture, or starts its load and answers null; the picture is then announced
// through photoDidFinishLoading(). Repeated calls during a load are harmless, since the photo
// ignores them. An index out of range gives null and loads nothing.
QImage ZeltPhotoBrowser::imageAtIndex(int index)
{
    if (index < 0 || index >= countOfPhotos())
        return QImage();
    const ZeltPhotoPtr &photo = mPhotos.at(index);
    if (photo->isImageAvailable())
        return photo->image();
    loadPhoto(index);
    return QImage();
}

// Unlike imageAtIndex() this never starts a load; null means no picture was made for exactly these
// bounds.
QImage ZeltPhotoBrowser::fittedImageAtIndex(int index, const QSize &bounds) const
{
    return index >= 0 && index < countOfPhotos() ? mPhotos.at(index)->fittedImage(bounds) : QImage();
}

// The index must be valid; callers check it.
void ZeltPhotoBrowser::loadPhoto(int index)
{
    const ZeltPhotoPtr &photo = mPhotos.at(index);
    // Made for the page's size, the picture is drawn without scaling.
    const QRect frame = frameForPageAtIndex(index);
    // Fitting sizes are in device pixels: a 375 x 667 page at ratio 2 asks for 750 x 1334. An
    // empty frame leaves the photo's earlier fitting size in place.
    if (!frame.isEmpty())
        photo->setFittingSize(frame.size() * mPagingScrollView->devicePixelRatioF());
    photo->obtainImageInBackgroundAndNotify(this);
}

// The offset is not clamped here; the drag bounds it and jumpToPageAtIndex() derives it from a
// checked index.
void ZeltPhotoBrowser::setContentOffsetX(qreal x)
{
    mOffsetX = x;
    scrollViewDidScroll();
}

void ZeltPhotoBrowser::scrollViewDidScroll()
{
    if (mPerformingLayout || mRotating)
        return;
    tilePages();
    const int w = pagerWidth();
    if (w <= 0 || mPhotos.isEmpty())
        return;
    // The page under the pager's middle is current. With a width of 395, offset 197 gives
    // floor(394.5/395) = 0 and offset 198 gives floor(395.5/395) = 1, so the index changes
    // halfway.
    const int index = qBound(0, int(std::floor((mOffsetX + w / 2.0) / w)), countOfPhotos() - 1);
    if (index != mCurrentPageIndex) {
        mCurrentPageIndex = index;
        // Must be cleared before the neighbours are considered, or the previous page's paint would
        // count for the new one.
        mCurrentPainted = false;
        loadAdjacentPhotosIfNecessary();
        Q_EMIT pageChanged(index);
    }
}

// Keeps the current picture and one on each side, so for page 5 those of 4, 5 and 6; releasing the
// others also cancels their running loads. Pictures given in memory survive the release.
void ZeltPhotoBrowser::loadAdjacentPhotosIfNecessary()
{
    const int current = mCurrentPageIndex;
    for (int i = 0; i < countOfPhotos(); ++i) {
        if (i < current - 1 || i > current + 1)
            mPhotos.at(i)->releasePhoto();
    }
    mNeighboursPending = true;
    loadPendingNeighbours();
}

// Tried again whenever the shown picture is painted, finishes or fails. Each try returns early
// until the wait is over, and the pending flag then makes the loads start once per page change.
void ZeltPhotoBrowser::loadPendingNeighbours()
{
    if (!mNeighboursPending || mCurrentPageIndex >= countOfPhotos())
        return;
    // The neighbours wait until the shown picture is on screen (or has
    // failed): their downloads and decodes would otherwise compete with it.
    const ZeltPhotoPtr &shown = mPhotos.at(mCurrentPageIndex);
    if (shown->workingInBackground())
        return;
    // Waits for a paint only if one can come: with no visible page for the current index, waiting
    // could hold the neighbours back indefinitely.
    if (shown->isImageAvailable() && !mCurrentPainted) {
        const ZeltPhotoPageView *page = pageDisplayedAtIndex(mCurrentPageIndex);
        if (page && page->isVisible())
            return;
    }
    mNeighboursPending = false;
    for (int i : {mCurrentPageIndex - 1, mCurrentPageIndex + 1}) {
        if (i >= 0 && i < countOfPhotos() && !mPhotos.at(i)->isImageAvailable())
            loadPhoto(i);
    }
}

// Passes every paint on as a signal, but only the first one of the current page after a change
// releases the neighbours.
void ZeltPhotoBrowser::pageWasPainted(int index)
{
    Q_EMIT pagePainted(index);
    if (index != mCurrentPageIndex || mCurrentPainted)
        return;
    mCurrentPainted = true;
    // Out of the paint: the neighbours' requests start on the next turn.
    platform::Delayed::after(this, kNeighboursKey, 0, [this] { loadPendingNeighbours(); });
}

void ZeltPhotoBrowser::updateNavigation()
{
    if (mPhotos.isEmpty())
        return;
    // Indices start at 0 and the title at 1, so index 0 of 5 reads "1 / 5".
    mNavTitle->setText(QStringLiteral("%1 / %2").arg(mCurrentPageIndex + 1).arg(countOfPhotos()));
    if (mTitleLable)
        mTitleLable->setPlainText(mPhotos.at(mCurrentPageIndex)->title());
}

// An index outside the list moves nothing, so going back from page 0 or on from the last page
// stays put; the hiding delay restarts either way.
void ZeltPhotoBrowser::jumpToPageAtIndex(int index)
{
    if (index >= 0 && index < countOfPhotos()) {
        // Taking the padding off again leaves width times index, the offset at which the page
        // rests: for page 2 at a width of 395, 800 - 10 = 790.
        setContentOffsetX(frameForPageAtIndex(index).x() - kPadding);
        updateNavigation();
    }
    hideControlsAfterDelay();
}

void ZeltPhotoBrowser::gotoPreviousPage()
{
    jumpToPageAtIndex(mCurrentPageIndex - 1);
}

void ZeltPhotoBrowser::gotoNextPage()
{
    jumpToPageAtIndex(mCurrentPageIndex + 1);
}

// Compares by identity and answers the first match, or -1 for a photo not in the list.
int ZeltPhotoBrowser::indexOfPhoto(const ZeltPhoto *photo) const
{
    for (int i = 0; i < countOfPhotos(); ++i) {
        if (mPhotos.at(i).data() == photo)
            return i;
    }
    return -1;
}

void ZeltPhotoBrowser::photoDidFinishLoading(ZeltPhoto *photo)
{
    const int index = indexOfPhoto(photo);
    if (index < 0)
        return;
    if (ZeltPhotoPageView *page = pageDisplayedAtIndex(index))
        page->displayImage();
    if (mTitleLable && index == mCurrentPageIndex)
        mTitleLable->setPlainText(photo->title());
    // The neighbours may have been waiting for this very load.
    if (index == mCurrentPageIndex)
        loadPendingNeighbours();
}

// Refreshes the page alone and leaves the neighbours waiting, since the full picture is still to
// come. An unknown photo gives index -1, which no visible page has.
void ZeltPhotoBrowser::fittedImageArrived(ZeltPhoto *photo)
{
    if (ZeltPhotoPageView *page = pageDisplayedAtIndex(indexOfPhoto(photo)))
        page->displayImage();
}

void ZeltPhotoBrowser::photoDidFailToLoad(ZeltPhoto *photo)
{
    const int index = indexOfPhoto(photo);
    if (index < 0)
        return;
    if (mTitleLable && index == mCurrentPageIndex) {
        mTitleLable->setPlainText(QStringLiteral("该贴图没有可下载的图片."));
        mTitleLable->setAlignment(Qt::AlignCenter);
    }
    if (ZeltPhotoPageView *page = pageDisplayedAtIndex(index))
        page->displayImageFailure(photo->failureReason());
    // A failed picture never becomes available, so the neighbours needn't wait for its paint.
    if (index == mCurrentPageIndex)
        loadPendingNeighbours();
}

// Showing the controls starts the hiding delay anew, and hiding them just stops it, so the timer's
// own call here doesn't start it again. With no photos the controls stay as they are.
void ZeltPhotoBrowser::setControlsHidden(bool hidden)
{
    if (mPhotos.isEmpty())
        return;
    mControlsHidden = hidden;
    mToolbar->setVisible(!hidden);
    if (mTitleView)
        mTitleView->setVisible(!hidden);
    hideControlsAfterDelay();
}

void ZeltPhotoBrowser::toggleControls()
{
    setControlsHidden(!mControlsHidden);
}

// Stops the timer first, so each call grants the full delay again and hidden controls leave no
// timer running.
void ZeltPhotoBrowser::hideControlsAfterDelay()
{
    cancelControlHiding();
    if (!mControlsHidden)
        mControlVisibilityTimer.start(platform::Delayed::scaled(kHideControlsMs));
}

void ZeltPhotoBrowser::cancelControlHiding()
{
    mControlVisibilityTimer.stop();
}

void ZeltPhotoBrowser::showTitle()
{
    if (mTitleView)
        mTitleView->setVisible(!mTitleView->isVisible());
}

void ZeltPhotoBrowser::back()
{
    backAction();
}

void ZeltPhotoBrowser::sharePhoto()
{
    if (mPhotos.isEmpty())
        return;
    const int answer = NLBaseAlert::ActionSheet(NLBaseAlert::ActionSheetStyle::BlackTranslucent, QString(),
                                                QStringLiteral("取消"), QString(), view(),
                                                {QStringLiteral("保存图片到相册"), QStringLiteral("邮件转发图片"),
                                                 QStringLiteral("更多共享")});
    // Fetched after the sheet has been answered, so a picture that arrived while it was open is
    // used. If none is held, this call starts its load and the chosen action is dropped.
    const QImage image = imageAtIndex(mCurrentPageIndex);
    // The answer is the position in the list of titles above, 0 to 2; any other value means
    // nothing was chosen.
    if (image.isNull() || answer < 0 || answer > 2)
        return;
    if (answer == 0) {
        platform::PhotoAlbum::shared()->saveImage(image, [](const QString &error) {
            NLBaseAlert::ShowTipMessage(error.isNull() ? QStringLiteral("图片已经保存到相册！") : error);
        });
    } else if (answer == 1) {
        if (!VTMFMailComposeViewController::canSendMail()) {
            NLBaseAlert::ShowTipMessage(QStringLiteral("你不能发送邮件,请检查你的配置"));
            return;
        }
        mShowingMailController = true;
        // The decoded picture is encoded again as PNG in memory, whatever format it was loaded
        // from, which matches the attachment's type and name below.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        auto *composer = new VTMFMailComposeViewController(this);
        composer->setMessageBody(QStringLiteral("\r\n\r\n") + VTMFMailComposeViewController::signature(), false);
        composer->addAttachmentData(png, QStringLiteral("image/png"), QStringLiteral("image.png"));
        // The composer's answer may come after the browser is gone; the guard then is null and the
        // flag is left alone, while the result message still appears.
        QPointer<ZeltPhotoBrowser> guard(this);
        composer->present([guard](platform::MailComposer::Result result) {
            if (guard)
                guard->mShowingMailController = false;
            if (result == platform::MailComposer::Result::Sent)
                NLBaseAlert::ShowTipMessage(QStringLiteral("发送完成!"));
            else if (result == platform::MailComposer::Result::Failed)
                NLBaseAlert::ShowTipMessage(QStringLiteral("发送失败，请检查你的配置"));
        });
    } else {
        // The browser does no sharing of its own for the third choice: it hands the picture to
        // whoever observes this notification.
        platform::NotificationCenter::defaultCenter()->post(
            QStringLiteral("vt_share_sdk_notification"), QVariant::fromValue(image),
            {{QStringLiteral("sender"), QVariant::fromValue<QObject *>(mBtnShare)},
             {QStringLiteral("rect"), QStringLiteral("{{0, 0}, {0, 0}}")}});
    }
}

// Drops what can be had again: loaded pictures, and pages waiting for reuse. Visible pages are
// kept, as they are still on screen, and tilePages() creates new ones when the recycled set is
// empty.
void ZeltPhotoBrowser::didReceiveMemoryWarning()
{
    for (const ZeltPhotoPtr &photo : std::as_const(mPhotos))
        photo->releasePhoto();
    qDeleteAll(mRecycledPages);
    mRecycledPages.clear();
    qDebug("didReceiveMemoryWarning");
}

// Handles keys and resizes of the root and mouse input of the pager; true consumes the event, and
// what is not consumed goes on to the base class.
bool ZeltPhotoBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (isViewLoaded() && watched == view()) {
        // The layout runs on a later turn, outside the resize event, which itself is passed on.
        if (event->type() == QEvent::Resize)
            platform::Delayed::after(this, kLayoutKey, 0, [this] { performLayout(); });
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Left) {
                gotoPreviousPage();
                return true;
            }
            if (key == Qt::Key_Right || key == Qt::Key_Space) {
                gotoNextPage();
                return true;
            }
            if (key == Qt::Key_Escape) {
                back();
                return true;
            }
        }
    }
    if (watched == mPagingScrollView) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *press = static_cast<QMouseEvent *>(event);
            mPressed = press->button() == Qt::LeftButton;
            mDragged = false;
            mPressPoint = press->position();
            // The drag is measured from this starting offset and not from the last move, so small
            // steps don't add up rounding and returning the pointer restores the offset.
            mPressOffset = mOffsetX;
            return mPressed;
        }
        case QEvent::MouseMove: {
            if (!mPressed)
                break;
            const qreal dx = static_cast<QMouseEvent *>(event)->position().x() - mPressPoint.x();
            // Once set, mDragged holds until release, so coming back within the slop doesn't turn
            // the drag into a click.
            if (!mDragged && std::abs(dx) > kClickSlop) {
                mDragged = true;
                setControlsHidden(true);
            }
            if (mDragged) {
                const qreal maxOffset = qMax(0, pagerWidth() * (countOfPhotos() - 1));
                // The content follows the pointer and stops at the first and last page: from
                // offset 395, 60 pixels to the left gives 455, and three photos at a width of 395
                // end at 790.
                setContentOffsetX(qBound<qreal>(0, mPressOffset - dx, maxOffset));
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!mPressed)
                break;
            mPressed = false;
            if (!mDragged) {
                toggleControls();
                return true;
            }
            const qreal dx = static_cast<QMouseEvent *>(event)->position().x() - mPressPoint.x();
            // Counts from the page where the press began, because the current index may already
            // have moved during the drag. From page 0, a drag of 250 pixels to the left at a width
            // of 395 makes page 1 current; adding one to that would skip to page 2.
            const int start = pagerWidth() > 0 ? qRound(mPressOffset / pagerWidth()) : 0;
            // A shorter drag returns to its page: -60 turns to the next one, -30 goes back to the
            // start.
            const int target = dx < -kTurnDistance ? start + 1 : dx > kTurnDistance ? start - 1 : start;
            jumpToPageAtIndex(qBound(0, target, qMax(0, countOfPhotos() - 1)));
            mDragged = false;
            return true;
        }
        case QEvent::Wheel: {
            const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
            // The axis with the larger movement decides, and each wheel event turns one page
            // however large its delta; a delta of zero turns none.
            const int d = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
            if (d < 0)
                gotoNextPage();
            else if (d > 0)
                gotoPreviousPage();
            return true;
        }
        default:
            break;
        }
    }
    return BaseModalViewController::eventFilter(watched, event);
}
