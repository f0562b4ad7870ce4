#include "screens/posting/SmiliesView.h"

#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ScrollView.h"
#include "screens/posting/SmilesPanel.h"
#include "uikit/NLPageControl.h"

#include <QResizeEvent>
#include <cmath>

SmiliesView::SmiliesView(QWidget *parent, const QString &plistPath) : QWidget(parent), mPlistPath(plistPath)
{
    setObjectName(QStringLiteral("SmiliesView"));
    setAutoFillBackground(true);
    mScrollView = new platform::ScrollView(this);
    mScrollView->setDelegate(this);
    mScrollView->setShowsVerticalScrollIndicator(false);
    mScrollView->setAlwaysBounceHorizontal(true);
    mPageControl = new NLPageControl(this);
    mPageControl->setRoundColor(Qt::gray);
    mPageControl->setMCurrentRoundColor(Qt::red);
    mPageControl->hide();
    mActiveView = new platform::ActivityIndicatorView(platform::ActivityIndicatorView::Style::Gray, this);
    mActiveView->startAnimating();
    updateBackground();
    platform::Delayed::nextTurn(this, [this] { initUI(); });
}

SmiliesView::~SmiliesView()
{
    if (mManager)
        mManager->setDelegate(nullptr);
}

void SmiliesView::initUI()
{
    mManager = std::make_unique<SmiliesManager>();
    if (!mPlistPath.isNull())
        mManager->setPlistPath(mPlistPath);
    mManager->setDelegate(this);
    if (mManager->isReady() || mManager->startDownloadIcons()) {
        configureSmilesPage();
        return;
    }
    // startDownloadIcons() tells us at once when every icon was there.
}

void SmiliesView::smilesDownloadFinish(SmiliesManager *)
{
    if (!mConfigured)
        configureSmilesPage();
}

int SmiliesView::pageCount() const
{
    return mManager ? int(mManager->getAllSmilePages().size()) : 0;
}

void SmiliesView::configureSmilesPage()
{
    mConfigured = true;
    mActiveView->stopAnimating();
    mActiveView->hide();
    const int pages = pageCount();
    mPageControl->setVisible(pages > 1);
    mPageControl->setNumberOfPages(pages);
    mPageControl->setCurrentPage(0);
    mCurrentPageIndex = 0;
    mScrollView->setContentSize(contentSizeForPagingScrollView());
    updateBackground();
    qDeleteAll(mVisiblePages);
    qDeleteAll(mRecycledPages);
    mVisiblePages.clear();
    mRecycledPages.clear();
    tilePages();
}

QRect SmiliesView::frameForPagingScrollView() const
{
    return QRect(0, 0, width(), qMax(0, height() - kPageControlHeight));
}

QRect SmiliesView::frameForPageAtIndex(int index) const
{
    const QSize size = mScrollView->size();
    return QRect(size.width() * index, 0, size.width(), size.height());
}

QSize SmiliesView::contentSizeForPagingScrollView() const
{
    return QSize(mScrollView->width() * pageCount(), mScrollView->height());
}

QPoint SmiliesView::contentOffsetForPageAtIndex(int index) const
{
    return QPoint(mScrollView->width() * index, 0);
}

bool SmiliesView::isDisplayingPageForIndex(int index) const
{
    return pageDisplayedAtIndex(index) != nullptr;
}

SmilesPanel *SmiliesView::pageDisplayedAtIndex(int index) const
{
    for (SmilesPanel *page : mVisiblePages) {
        if (page->index() == index)
            return page;
    }
    return nullptr;
}

SmilesPanel *SmiliesView::dequeueRecycledPage()
{
    if (mRecycledPages.isEmpty())
        return nullptr;
    SmilesPanel *page = *mRecycledPages.begin();
    mRecycledPages.remove(page);
    return page;
}

void SmiliesView::tilePages()
{
    const int pages = pageCount();
    const int width = mScrollView->width();
    if (!mConfigured || pages == 0 || width < 1)
        return;
    const QRectF visible = mScrollView->visibleContentRect();
    const int first = qBound(0, int(std::floor(visible.left() / width)), pages - 1);
    const int last = qBound(0, int(std::floor((visible.right() - 1) / width)), pages - 1);
    const QSet<SmilesPanel *> shown = mVisiblePages;
    for (SmilesPanel *page : shown) {
        if (page->index() < first || page->index() > last) {
            page->setIndex(SmilesPanel::kRecycledIndex);
            mScrollView->removeSubview(page);
            page->hide();
            mVisiblePages.remove(page);
            mRecycledPages.insert(page);
        }
    }
    for (int index = first; index <= last; ++index) {
        if (isDisplayingPageForIndex(index))
            continue;
        SmilesPanel *page = dequeueRecycledPage();
        if (!page) {
            page = new SmilesPanel();
            page->setIsAnimation(mAnimation);
        }
        configurePage(page, index);
        mVisiblePages.insert(page);
    }
}

void SmiliesView::configurePage(SmilesPanel *page, int index)
{
    const QRect frame = frameForPageAtIndex(index);
    page->setIndex(index);
    page->setSmilesArray(mManager->getAllSmilePages().value(index));
    mScrollView->addSubview(page, frame);
    page->resize(frame.size());
    page->layoutButtonWithAction([this](int tag) { didSmileTap(tag); });
    page->show();
}

void SmiliesView::didSmileTap(int tag)
{
    if (!mManager)
        return;
    const QList<QList<SmilePtr>> &pages = mManager->getAllSmilePages();
    if (mCurrentPageIndex < 0 || mCurrentPageIndex >= pages.size())
        return;
    const QList<SmilePtr> &page = pages[mCurrentPageIndex];
    if (tag < 0 || tag >= page.size())
        return;
    if (mDelegate)
        mDelegate->SmiliesViewInputText(this, page[tag]->text);
}

void SmiliesView::scrollViewDidScroll(platform::ScrollView *)
{
    if (mPerformingLayout || mRotating)
        return;
    tilePages();
    const int width = mScrollView->width();
    const int pages = pageCount();
    if (width < 1 || pages == 0)
        return;
    const double mid = mScrollView->visibleContentRect().center().x();
    const int index = qBound(0, int(std::floor(mid / width)), pages - 1);
    if (index != mCurrentPageIndex) {
        mCurrentPageIndex = index;
        didStartViewingPageAtIndex(index);
    }
    mPageControl->setCurrentPage(mCurrentPageIndex);
}

void SmiliesView::scrollViewDidEndDragging(platform::ScrollView *, bool willDecelerate)
{
    if (!willDecelerate)
        snapToPage();
}

void SmiliesView::scrollViewDidEndDecelerating(platform::ScrollView *)
{
    snapToPage();
}

void SmiliesView::snapToPage()
{
    // Paging: come to rest on the page that holds the middle of the view.
    if (pageCount() > 0)
        mScrollView->setContentOffset(contentOffsetForPageAtIndex(mCurrentPageIndex), true);
}

void SmiliesView::updateBackground()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor2());
    setPalette(colours);
}

void SmiliesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mPerformingLayout = true;
    mScrollView->setGeometry(frameForPagingScrollView());
    mPageControl->setGeometry(0, height() - kPageControlHeight, width(), kPageControlHeight);
    mActiveView->move((width() - mActiveView->width()) / 2, (height() - mActiveView->height()) / 2);
    if (mConfigured) {
        mScrollView->setContentSize(contentSizeForPagingScrollView());
        for (SmilesPanel *page : std::as_const(mVisiblePages))
            mScrollView->setSubviewFrame(page, frameForPageAtIndex(page->index()));
        mScrollView->setContentOffset(contentOffsetForPageAtIndex(mCurrentPageIndex));
    }
    mPerformingLayout = false;
    updateBackground();
    tilePages();
}
