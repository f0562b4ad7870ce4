/*
 * Shows pages side by side, each as wide as the view, with widgets only for those in sight.
 * reloadData gets the page count from mDelegate; each scroll then runs loadPagesView, which moves
 * widgets between mVisible and mRecycled and asks the delegate for a new one when none is spare. A
 * widget's "index" property tells which page it holds. When a drag or its deceleration ends, the
 * view snaps to the page under its centre.
 */
#include "weather/VTCustomScrollView.h"

#include "weather/VTScrollViewDelegate.h"

#include <QResizeEvent>

#include <cmath>

VTCustomScrollView::VTCustomScrollView(QWidget *parent) : platform::ScrollView(parent)
{
    setObjectName(QStringLiteral("VTCustomScrollView"));
    setShowsVerticalScrollIndicator(false);
    setAlwaysBounceHorizontal(true);
    // The view handles its own scroll events; mDelegate is a separate object that supplies the
    // pages.
    setDelegate(this);
    updateContentSize();
}

int VTCustomScrollView::indexOf(const QWidget *page)
{
    const QVariant index = page ? page->property("index") : QVariant();
    return index.isValid() ? index.toInt() : kNotFound;
}

QList<QWidget *> VTCustomScrollView::visiblePages() const
{
    QList<QWidget *> pages;
    // The entries are guarded pointers, so a page deleted elsewhere reads as null and is skipped.
    for (const QPointer<QWidget> &page : mVisible) {
        if (page)
            pages << page;
    }
    return pages;
}

QList<QWidget *> VTCustomScrollView::recycledPages() const
{
    QList<QWidget *> pages;
    for (const QPointer<QWidget> &page : mRecycled) {
        if (page)
            pages << page;
    }
    return pages;
}

QRect VTCustomScrollView::frameForPage(int index) const
{
    return QRect(width() * index, 0, width(), height());
}

void VTCustomScrollView::updateContentSize()
{
    // Without pages the content is still one page wide.
    setContentSize(QSizeF(qreal(width()) * qMax(1, mPageCount), height()));
}

void VTCustomScrollView::reloadData()
{
    mPageCount = mDelegate ? qMax(0, mDelegate->pageCountsAtVTScrollView(this)) : 0;
    updateContentSize();
    // Refilling makes the delegate fill even those pages that stay in place, as their data may
    // have changed.
    loadPagesView(true);
}

void VTCustomScrollView::scrollToPage(int index, bool animated)
{
    if (mPageCount == 0 || width() <= 0)
        return;
    // With 4 pages, index 9 becomes 3, which at a width of 320 is offset 960.
    index = qBound(0, index, mPageCount - 1);
    setContentOffset(QPointF(qreal(width()) * index, 0), animated);
}

void VTCustomScrollView::loadPagesView(bool refill)
{
    const int w = width();
    // A view without width shows no page (and divides by nothing).
    if (w <= 0 || mPageCount == 0) {
        for (const QPointer<QWidget> &page : std::as_const(mVisible)) {
            if (!page)
                continue;
            page->setProperty("index", kNotFound);
            page->hide();
            mRecycled << page;
        }
        mVisible.clear();
        return;
    }
    const QRectF bounds = visibleContentRect();
    const int first = qBound(0, int(std::floor(bounds.left() / w)), mPageCount - 1);
    // The right edge is exclusive: bounds from 320 to 640 give page 1 only, as 639 / 320 rounds
    // down to 1; without the -1 page 2 would load too.
    const int last = qBound(0, int(std::floor((bounds.right() - 1) / w)), mPageCount - 1);

    // Runs backwards so that removing an entry does not shift those still to be checked. Pages are
    // freed before the next loop, which can reuse them at once.
    for (qsizetype i = mVisible.size() - 1; i >= 0; --i) {
        QWidget *page = mVisible.at(i);
        if (!page) {
            mVisible.removeAt(i);
            continue;
        }
        const int index = indexOf(page);
        if (index < first || index > last) {
            page->setProperty("index", kNotFound);
            page->hide();
            mRecycled << page;
            mVisible.removeAt(i);
        }
    }
    for (int index = first; index <= last; ++index) {
        QWidget *shown = nullptr;
        for (const QPointer<QWidget> &page : std::as_const(mVisible)) {
            if (page && indexOf(page) == index)
                shown = page;
        }
        if (shown) {
            setSubviewFrame(shown, frameForPage(index));
            if (refill && mDelegate)
                mDelegate->VTScrollView_WillShowPage(this, shown, index);
            continue;
        }
        QWidget *page = nullptr;
        // Recycled widgets may have been deleted meanwhile; null entries are thrown away until a
        // live one turns up.
        while (!page && !mRecycled.isEmpty())
            page = mRecycled.takeLast();
        if (!page && mDelegate)
            page = mDelegate->pageViewForVTScrollView(this);
        if (!page)
            continue;
        // Set before the delegate is called, so that indexOf is right during the call. The page is
        // shown only after it is filled, which keeps its former content out of sight.
        page->setProperty("index", index);
        if (isSubview(page))
            setSubviewFrame(page, frameForPage(index));
        else
            addSubview(page, frameForPage(index));
        if (mDelegate)
            mDelegate->VTScrollView_WillShowPage(this, page, index);
        page->show();
        mVisible << page;
    }
}

void VTCustomScrollView::updateCurrentPage()
{
    if (width() <= 0 || mPageCount == 0) {
        mCurrentPageIndex = 0;
        return;
    }
    // The centre decides: at width 320, offset 150 has its centre at 310 and gives page 0, offset
    // 170 has it at 330 and gives page 1.
    const int page = int(std::floor(visibleContentRect().center().x() / width()));
    mCurrentPageIndex = qBound(0, page, mPageCount - 1);
}

void VTCustomScrollView::snapToPage()
{
    if (isDragging())
        return;
    updateCurrentPage();
    const qreal target = qreal(width()) * mCurrentPageIndex;
    // qFuzzyCompare is unreliable against zero, the offset of page 0, so both sides are raised by
    // 1.
    if (!qFuzzyCompare(contentOffset().x() + 1, target + 1))
        setContentOffset(QPointF(target, 0), true);
}

void VTCustomScrollView::scrollViewDidScroll(platform::ScrollView *)
{
    loadPagesView(false);
    updateCurrentPage();
    if (mDelegate)
        mDelegate->VTScrollView_DidShowPageForIndex(this, mCurrentPageIndex);
}

void VTCustomScrollView::scrollViewDidEndDragging(platform::ScrollView *, bool willDecelerate)
{
    // When the view still decelerates, the snap waits for scrollViewDidEndDecelerating.
    if (!willDecelerate)
        snapToPage();
}

void VTCustomScrollView::scrollViewDidEndDecelerating(platform::ScrollView *)
{
    snapToPage();
}

void VTCustomScrollView::resizeEvent(QResizeEvent *event)
{
    platform::ScrollView::resizeEvent(event);
    updateContentSize();
    // Offsets are in pixels, so the current page needs a new one: page 2 moves from 640 to 960
    // when the width grows from 320 to 480.
    if (width() > 0)
        setContentOffset(QPointF(qreal(width()) * mCurrentPageIndex, 0));
    // Page 0 keeps offset 0 at each width, yet its frame has to follow the new size.
    loadPagesView(false);
}
