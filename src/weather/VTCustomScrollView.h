#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <QList>
#include <QPointer>

#include <limits>

class VTScrollViewDelegate;

// A horizontally paging scroll view that keeps only the pages of the
// visible range as subviews and recycles the others, asking its delegate
// for the page count, for new pages and to fill a page. A page's index is
// kept in its "index" property ("not found" while recycled).
class VTCustomScrollView : public platform::ScrollView, private platform::ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kNotFound = std::numeric_limits<int>::max();

    explicit VTCustomScrollView(QWidget *parent = nullptr);

    VTScrollViewDelegate *mDelegate = nullptr; // not owned

    int mPageCounts() const { return mPageCount; }
    int currentPageIndex() const { return mCurrentPageIndex; }
    QList<QWidget *> visiblePages() const;
    QList<QWidget *> recycledPages() const;
    static int indexOf(const QWidget *page);

    // Asks the page count again and refills the visible pages in place.
    void reloadData();
    // Shows page `index` (clamped).
    void scrollToPage(int index, bool animated);
    QRect frameForPage(int index) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;
    void updateContentSize();
    void loadPagesView(bool refill);
    void updateCurrentPage();
    void snapToPage();

    int mPageCount = 0;
    int mCurrentPageIndex = 0;
    QList<QPointer<QWidget>> mVisible;
    QList<QPointer<QWidget>> mRecycled;
};
