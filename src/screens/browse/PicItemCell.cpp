/*
 * Shows a list of picture items as a horizontally paged strip that holds panels just for the pages
 * in view. initCell must run first, then setBbsItemArray followed by updateCell, which sizes the
 * strip and fills the pages. Scrolling leads through scrollViewDidScroll to tilePages, which
 * recycles panels that left the view and configures those that enter. Configuring a page makes the
 * cell its item's delegate and starts a missing load; the load callbacks then find the page by
 * item and redraw it. The current page index ties the caption, the indicator and the scroll offset
 * together.
 */
#include "screens/browse/PicItemCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "screens/browse/BrowseImages.h"
#include "screens/browse/PicPanel.h"
#include "uikit/NLPageControl.h"
#include "uikit/TouchScrollView.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

const QString PicItemCell::kReuseIdentifier = QStringLiteral("PicItemCell");

PicItemCell::PicItemCell(QWidget *parent) : platform::TableViewCell(Style::Default, kReuseIdentifier, parent)
{
    resize(375, 180);
}

PicItemCell::~PicItemCell()
{
    // The strip is a child widget, destroyed by the base class after this part of the cell is
    // gone, so it must drop its delegate here. Items may outlive the cell; one that has since been
    // given another delegate is left alone.
    if (mScrollView)
        mScrollView->setDelegate(nullptr);
    for (int index = 0; index < count(); ++index) {
        if (BBSPicItem *item = picItemAt(index); item && item->delegate() == this)
            item->setDelegate(nullptr);
    }
}

void PicItemCell::initCell()
{
    // The strip doubles as the mark that the views exist: the indicator and caption are made in
    // the same pass, so other methods test mScrollView alone.
    if (mScrollView)
        return;
    QWidget *content = contentView();
    mScrollView = new TouchScrollView(content);
    mScrollView->setObjectName(QStringLiteral("picStrip"));
    mScrollView->setGeometry(content->rect());
    mScrollView->setDelegate(this);
    mScrollView->setShowsVerticalScrollIndicator(false);
    mScrollView->setAlwaysBounceHorizontal(true);

    mPageControl = new NLPageControl(content);
    mPageControl->setObjectName(QStringLiteral("picPageControl"));
    mPageControl->setGeometry(0, 0, width(), 30);
    // The indicator lies over the strip, so it lets mouse events through and a drag can start on
    // it.
    mPageControl->setAttribute(Qt::WA_TransparentForMouseEvents);
    mPageControl->hide();

    auto *caption = new platform::Label(content);
    caption->setElideMode(Qt::ElideRight);
    mTitleLable = caption;
    mTitleLable->setObjectName(QStringLiteral("picCaption"));
    // Two points wider than the cell on each side, which puts the bar's left and right borders out
    // of sight.
    mTitleLable->setGeometry(-2, height() - kCaptionHeight, width() + 4, kCaptionHeight);
    mTitleLable->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(64, 64, 64, 128); color: white; "
                       "border: 1px solid rgba(89, 89, 89, 128); padding-left: 8px; }"));

    mPageControl->setCurrentPage(0);
    mCurrentPageIndex = 0;
    updateBackground();
}

void PicItemCell::updateBackground()
{
    const QString name = Settings::defaultSetting()->night() ? QStringLiteral("bbs_piccellbk_night.png")
                                                             : QStringLiteral("bbs_piccellbk.png");
    QWidget *content = contentView();
    QPalette palette = content->palette();
    palette.setBrush(QPalette::Window, QBrush(BrowseImages::imageNamed(name)));
    content->setPalette(palette);
    content->setAutoFillBackground(true);
}

BBSPicItem *PicItemCell::picItemAt(int index) const
{
    // An index outside the list yields a null pointer from value(), and the cast gives null for
    // that as well as for an item of another type. Callers therefore need one null check.
    return qobject_cast<BBSPicItem *>(mBbsItemArray.value(index).data());
}

void PicItemCell::setBbsItemArray(const QList<BBSItemPtr> &items)
{
    // The old pictures must not call back into a cell that no longer shows
    // them.
    for (int index = 0; index < count(); ++index) {
        // Items present in both lists keep their delegate, so a load under way can still report.
        // The pages themselves change when updateCell runs.
        if (BBSPicItem *item = picItemAt(index);
            item && item->delegate() == this && !items.contains(mBbsItemArray.at(index)))
            item->setDelegate(nullptr);
    }
    mBbsItemArray = items;
}

void PicItemCell::updateCell()
{
    if (mBbsItemArray.isEmpty() || !mScrollView)
        return;
    // Detach all items first; configurePage attaches again those whose page is in place. An item
    // without a page needs no callback, as its image is read when its page is configured.
    for (int index = 0; index < count(); ++index) {
        if (BBSPicItem *item = picItemAt(index))
            item->setDelegate(nullptr);
    }
    mPageControl->setNumberOfPages(count());
    mScrollView->setContentSize(contentSizeForPagingScrollView());
    // With page index 4 in view and a new list of three, the index becomes 2 and the strip moves
    // there.
    if (mCurrentPageIndex >= count()) {
        mCurrentPageIndex = count() - 1;
        mScrollView->setContentOffset(contentOffsetForPageAtIndex(mCurrentPageIndex));
    }
    mPageControl->setCurrentPage(mCurrentPageIndex);

    // An empty strip starts with page 0 even when another page is current; tilePages below
    // recycles it if it is out of view.
    if (mVisiblePages.isEmpty()) {
        auto *page = new PicPanel;
        configurePage(page, 0);
        mVisiblePages.insert(page);
        mScrollView->addSubview(page, page->geometry());
    } else {
        // Walk a copy, because recycle removes from mVisiblePages.
        const QSet<PicPanel *> placed = mVisiblePages;
        for (PicPanel *page : placed) {
            if (page->index() >= count())
                recycle(page);
            else
                configurePage(page, page->index());
        }
    }
    tilePages();
}

QRect PicItemCell::frameForPagingScrollView() const
{
    return contentView()->rect();
}

QSize PicItemCell::contentSizeForPagingScrollView() const
{
    // The strip is as wide as all pages side by side: three items in a 375 by 180 strip give 1125
    // by 180.
    const QSize strip = mScrollView ? mScrollView->size() : frameForPagingScrollView().size();
    return QSize(strip.width() * count(), strip.height());
}

QPoint PicItemCell::contentOffsetForPageAtIndex(int index) const
{
    return QPoint((mScrollView ? mScrollView->width() : 0) * index, 0);
}

QRect PicItemCell::frameForPageAtIndex(int index) const
{
    const QSize strip = mScrollView ? mScrollView->size() : QSize();
    return QRect(strip.width() * index, 0, strip.width(), strip.height());
}

void PicItemCell::setCaption(int index)
{
    const BBSItemPtr item = mBbsItemArray.value(index);
    mTitleLable->setText(
        QStringLiteral("［%1/%2］%3").arg(index + 1).arg(count()).arg(item ? item->title() : QString()));
}

void PicItemCell::configurePage(PicPanel *page, int index)
{
    page->setGeometry(frameForPageAtIndex(index));
    // A panel already in the strip is moved through the scroll view too; a new or recycled one
    // gets its place from addSubview after this call.
    if (mScrollView->isSubview(page))
        mScrollView->setSubviewFrame(page, frameForPageAtIndex(index));
    page->setIndex(index);
    BBSPicItem *item = picItemAt(index);
    if (item) {
        item->setDelegate(this);
        if (!item->isImageAvailable())
            item->obtainImage();
    }
    page->displayImage(item ? item->image() : QImage());
    // Pages configured ahead of the current one must not overwrite its caption.
    if (index == mCurrentPageIndex)
        setCaption(index);
}

bool PicItemCell::isDisplayingPageForIndex(int index) const
{
    return pageDisplayedAtIndex(index) != nullptr;
}

PicPanel *PicItemCell::pageDisplayedAtIndex(int index) const
{
    for (PicPanel *page : mVisiblePages) {
        if (page->index() == index)
            return page;
    }
    return nullptr;
}

PicPanel *PicItemCell::dequeueRecycledPage()
{
    if (mRecycledPages.isEmpty())
        return nullptr;
    PicPanel *page = *mRecycledPages.begin();
    mRecycledPages.remove(page);
    return page;
}

void PicItemCell::recycle(PicPanel *page)
{
    // The panel leaves one set for the other, so it is in exactly one of them, and its index
    // changes to a value no page has.
    mVisiblePages.remove(page);
    mRecycledPages.insert(page);
    page->setIndex(PicPanel::kRecycledIndex);
    mScrollView->removeSubview(page);
    page->hide();
}

void PicItemCell::tilePages()
{
    if (!mScrollView || count() == 0 || mScrollView->width() <= 0)
        return;
    const QRectF bounds = mScrollView->visibleContentRect();
    const qreal width = mScrollView->width();
    const int last = count() - 1;
    const int first = std::clamp(int(std::floor(bounds.left() / width)), 0, last);
    // The right edge is pulled in by one point so that a page merely touching the view does not
    // count. With width 375, offset 375 gives (750 - 1) / 375, page 1 alone; offset 100 gives
    // pages 0 and 1.
    const int final = std::clamp(int(std::floor((bounds.right() - 1) / width)), 0, last);

    // Recycle before filling the gaps, so the panels just freed can be used again in the loop
    // below.
    const QSet<PicPanel *> placed = mVisiblePages;
    for (PicPanel *page : placed) {
        if (page->index() < first || page->index() > final)
            recycle(page);
    }
    for (int index = first; index <= final; ++index) {
        if (isDisplayingPageForIndex(index))
            continue;
        PicPanel *page = dequeueRecycledPage();
        if (!page)
            page = new PicPanel;
        configurePage(page, index);
        mVisiblePages.insert(page);
        mScrollView->addSubview(page, frameForPageAtIndex(index));
    }
}

void PicItemCell::didStartViewingPageAtIndex(int index)
{
    // For index 3 of six items, 0, 1 and 5 are released while 2 and 4 are fetched. The item at
    // index itself is loaded by configurePage. Each side is skipped at its end of the list, where
    // there is no neighbour.
    if (index > 0) {
        for (int i = 0; i <= index - 2; ++i) {
            if (BBSPicItem *item = picItemAt(i))
                item->releasePhoto();
        }
        if (BBSPicItem *item = picItemAt(index - 1))
            item->obtainImage();
    }
    if (index < count() - 1) {
        for (int i = index + 2; i < count(); ++i) {
            if (BBSPicItem *item = picItemAt(i))
                item->releasePhoto();
        }
        if (BBSPicItem *item = picItemAt(index + 1))
            item->obtainImage();
    }
}

void PicItemCell::scrollViewDidScroll(platform::ScrollView *)
{
    if (!mScrollView || count() == 0 || mScrollView->width() <= 0)
        return;
    // Tiling comes before the index changes, so the entering page is configured while the old one
    // is still current; the caption is set below.
    tilePages();
    const QRectF bounds = mScrollView->visibleContentRect();
    // The page under the middle of the view is current. At width 375 the change from page 0 to 1
    // comes at offset 187.5.
    const int page = std::clamp(int(std::floor(bounds.center().x() / mScrollView->width())), 0, count() - 1);
    if (page != mCurrentPageIndex) {
        mCurrentPageIndex = page;
        didStartViewingPageAtIndex(page);
        setCaption(page);
    }
    mPageControl->setCurrentPage(mCurrentPageIndex);
}

void PicItemCell::snapToPage()
{
    if (!mScrollView || count() == 0 || mScrollView->width() <= 0)
        return;
    // Rounds to the nearest page: offset 200 at width 375 is 0.53 and goes to page 1.
    const int page =
        std::clamp(int(std::lround(mScrollView->contentOffset().x() / mScrollView->width())), 0, count() - 1);
    mScrollView->setContentOffset(contentOffsetForPageAtIndex(page), true);
}

void PicItemCell::scrollViewDidEndDragging(platform::ScrollView *, bool willDecelerate)
{
    // When the strip still decelerates, snapping waits for scrollViewDidEndDecelerating.
    if (!willDecelerate)
        snapToPage();
}

void PicItemCell::scrollViewDidEndDecelerating(platform::ScrollView *)
{
    snapToPage();
}

void PicItemCell::photoDidFinishLoading(BBSPicItem *item)
{
    // The indicator stays hidden until the first picture arrives, then remains shown.
    if (!mLoadReady) {
        mLoadReady = true;
        if (mPageControl)
            mPageControl->show();
    }
    for (int index = 0; index < count(); ++index) {
        if (mBbsItemArray.at(index).data() != item)
            continue;
        // A neighbour fetched ahead may have no panel yet; nothing is drawn for it then.
        if (PicPanel *page = pageDisplayedAtIndex(index)) {
            page->displayImage(item->image());
            if (index == mCurrentPageIndex)
                setCaption(index);
        }
        return;
    }
}

void PicItemCell::photoDidFailToLoad(BBSPicItem *item)
{
    for (int index = 0; index < count(); ++index) {
        if (mBbsItemArray.at(index).data() != item)
            continue;
        // A null image puts the page back to its spinner.
        if (PicPanel *page = pageDisplayedAtIndex(index))
            page->displayImage(QImage());
        return;
    }
}

void PicItemCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    if (!mScrollView)
        return;
    const QRect bounds = contentView()->rect();
    mScrollView->setGeometry(bounds);
    mPageControl->setGeometry(0, 0, bounds.width(), 30);
    mTitleLable->setGeometry(-2, bounds.height() - kCaptionHeight, bounds.width() + 4, kCaptionHeight);
    if (count() > 0) {
        // Content size, page frames and offset all derive from the strip's width, so they follow
        // setGeometry. Page 2 moves from offset 750 to 828 when the width grows from 375 to 414,
        // and stays in view.
        mScrollView->setContentSize(contentSizeForPagingScrollView());
        for (PicPanel *page : std::as_const(mVisiblePages))
            mScrollView->setSubviewFrame(page, frameForPageAtIndex(page->index()));
        mScrollView->setContentOffset(contentOffsetForPageAtIndex(mCurrentPageIndex));
    }
}
