#pragma once

#include "forum/model/BBSModel.h"
#include "forum/model/BBSPicItem.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QRect>
#include <QSet>
#include <QSize>

class NLPageControl;
class PicPanel;
class QLabel;
class TouchScrollView;

// The picture gallery row of a topic list: a horizontally paged strip of
// pictures, one picture item per page, with a page indicator and a caption
// bar ("［page/count］title"). Pages are recycled as the strip scrolls; only
// the pictures of the page in view and its two neighbours stay loaded.
class PicItemCell : public platform::TableViewCell,
                    public platform::ScrollViewDelegate,
                    public BBSPicItemDelegate
{
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "PicItemCell"
    static constexpr int kCaptionHeight = 30;

    explicit PicItemCell(QWidget *parent = nullptr);
    // The picture items forget the cell.
    ~PicItemCell() override;

    // Builds the strip, the indicator and the caption bar.
    void initCell();

    const QList<BBSItemPtr> &bbsItemArray() const { return mBbsItemArray; }
    // Items that are not picture items count as pictures that never come.
    void setBbsItemArray(const QList<BBSItemPtr> &items);
    // Gives the pages the pictures again; a shorter list recycles the pages
    // past its end and brings the current page within it.
    void updateCell();
    void updateBackground();

    int currentPageIndex() const { return mCurrentPageIndex; }
    bool loadReady() const { return mLoadReady; }
    TouchScrollView *scrollView() const { return mScrollView; }
    NLPageControl *pageControl() const { return mPageControl; }
    QLabel *titleLable() const { return mTitleLable; }
    const QSet<PicPanel *> &visiblePages() const { return mVisiblePages; }
    const QSet<PicPanel *> &recycledPages() const { return mRecycledPages; }

    // --- BBSPicItemDelegate ---
    void photoDidFinishLoading(BBSPicItem *item) override;
    void photoDidFailToLoad(BBSPicItem *item) override;

    // --- Paging ---
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;
    void tilePages();
    PicPanel *dequeueRecycledPage();
    void configurePage(PicPanel *page, int index);
    bool isDisplayingPageForIndex(int index) const;
    PicPanel *pageDisplayedAtIndex(int index) const;
    // Keeps the pictures of pages index - 1 to index + 1 and releases the rest.
    void didStartViewingPageAtIndex(int index);
    QRect frameForPageAtIndex(int index) const;
    QRect frameForPagingScrollView() const;
    QSize contentSizeForPagingScrollView() const;
    QPoint contentOffsetForPageAtIndex(int index) const;

    void layoutSubviews() override;

private:
    BBSPicItem *picItemAt(int index) const;
    int count() const { return int(mBbsItemArray.size()); }
    void setCaption(int index);
    void recycle(PicPanel *page);
    void snapToPage();

    QList<BBSItemPtr> mBbsItemArray;
    int mCurrentPageIndex = 0;
    QLabel *mTitleLable = nullptr;
    TouchScrollView *mScrollView = nullptr;
    NLPageControl *mPageControl = nullptr;
    QSet<PicPanel *> mVisiblePages;
    QSet<PicPanel *> mRecycledPages;
    bool mLoadReady = false;
};
