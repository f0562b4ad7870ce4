#pragma once

#include "screens/thread/ZeltPhoto.h"
#include "screens/thread/ZeltPhotoDelegate.h"
#include "uikit/BaseModalViewController.h"

#include <QList>
#include <QPointF>
#include <QSet>
#include <QTimer>

class QLabel;
class QTextEdit;
class QToolButton;
class ZeltPhotoPageView;

// The full-screen picture viewer: pages through a thread's pictures, one
// page per picture, with a control bar (back, "n / m", share) that hides
// itself after 5 s and comes back on a click.
//
// Only the current picture and its two neighbours are held: moving on
// releases the others, and page views are recycled. The pager is the view
// widened by 10 points on each side, so 20 points of black separate the
// pictures; page i sits at (W x i + 10, 0, W - 20, H) and shows at offset
// W x i. Left and Right (or a drag, or the wheel) page; Escape closes.
//
// Main thread only.
class ZeltPhotoBrowser : public BaseModalViewController, public ZeltPhotoDelegate
{
    Q_OBJECT
public:
    static constexpr int kPadding = 10;
    static constexpr int kBarHeight = 44;
    static constexpr int kHideControlsMs = 5000;
    static constexpr int kCaptionHeight = 80;

    explicit ZeltPhotoBrowser(const QList<ZeltPhotoPtr> &photos, QObject *parent = nullptr);
    ~ZeltPhotoBrowser() override;

    // Before the view loads: the page shown first (0 for an index past the
    // photos); ignored afterwards.
    void setInitialPageIndex(int index);
    void setNeedTitle(bool needTitle) { mNeedTitle = needTitle; }
    bool needTitle() const { return mNeedTitle; }

    // The picture of a page when held; otherwise its load starts and the
    // answer is null (also for an index outside the photos).
    QImage imageAtIndex(int index);
    // The picture of a page made for `bounds` (device pixels), when its
    // photo made one; null otherwise.
    QImage fittedImageAtIndex(int index, const QSize &bounds) const;
    int currentPageIndex() const { return mCurrentPageIndex; }
    int countOfPhotos() const { return int(mPhotos.size()); }
    QList<ZeltPhotoPtr> photos() const { return mPhotos; }
    void jumpToPageAtIndex(int index);
    void gotoPreviousPage();
    void gotoNextPage();
    void toggleControls();
    void setControlsHidden(bool hidden);
    bool controlsHidden() const { return mControlsHidden; }
    void hideControlsAfterDelay();
    void cancelControlHiding();
    void back();
    // The share sheet: save to the album, mail, more sharing.
    void sharePhoto();
    void showTitle();
    // Lets go of every picture that can be had again and of the spare
    // pages.
    void didReceiveMemoryWarning();

    // --- Pager ---
    qreal contentOffsetX() const { return mOffsetX; }
    // Moves the pager (the scroll events follow).
    void setContentOffsetX(qreal x);
    int pagerWidth() const;
    QRect frameForPageAtIndex(int index) const;
    QList<ZeltPhotoPageView *> visiblePages() const;
    int recycledPageCount() const { return int(mRecycledPages.size()); }
    ZeltPhotoPageView *pageDisplayedAtIndex(int index) const;
    bool wasDragged() const { return mDragged; }
    QLabel *navTitle() const { return mNavTitle; }
    QWidget *toolbar() const { return mToolbar; }
    QToolButton *btnShare() const { return mBtnShare; }
    // The pictures held now.
    int heldPictureCount() const;

    // --- ZeltPhotoDelegate ---
    void photoDidFinishLoading(ZeltPhoto *photo) override;
    void photoDidFailToLoad(ZeltPhoto *photo) override;

    // --- Life cycle ---
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void performLayout();
    void tilePages();

Q_SIGNALS:
    // The current page changed.
    void pageChanged(int index);
    // A page's picture was painted.
    void pagePainted(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollViewDidScroll();
    void updateNavigation();
    // Lets go of the pictures beyond the neighbours and loads the
    // neighbours once the shown picture is on screen.
    void loadAdjacentPhotosIfNecessary();
    void loadPendingNeighbours();
    // Starts a photo's load, its picture fitted to the page.
    void loadPhoto(int index);
    void fittedImageArrived(ZeltPhoto *photo);
    void pageWasPainted(int index);
    void configurePage(ZeltPhotoPageView *page, int index);
    bool isDisplayingPageForIndex(int index) const;
    int indexOfPhoto(const ZeltPhoto *photo) const;

    QList<ZeltPhotoPtr> mPhotos;
    QWidget *mPagingScrollView = nullptr;
    QWidget *mTitleView = nullptr;
    QTextEdit *mTitleLable = nullptr;
    QSet<ZeltPhotoPageView *> mVisiblePages;
    QSet<ZeltPhotoPageView *> mRecycledPages;
    int mCurrentPageIndex = 0;
    QWidget *mToolbar = nullptr;
    QToolButton *mBackButton = nullptr;
    QToolButton *mBtnShare = nullptr;
    QLabel *mNavTitle = nullptr;
    QTimer mControlVisibilityTimer;
    bool mPerformingLayout = false;
    bool mRotating = false;
    bool mNeedTitle = false;
    bool mControlsHidden = false;
    bool mShowingMailController = false;
    // The neighbours of the current page wait for its picture to be painted.
    bool mNeighboursPending = false;
    bool mCurrentPainted = false;
    qreal mOffsetX = 0;
    // A drag of the pager.
    bool mPressed = false;
    bool mDragged = false;
    QPointF mPressPoint;
    qreal mPressOffset = 0;
};
