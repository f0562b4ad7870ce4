#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "screens/posting/SmiliesManager.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>

class NLPageControl;
class QLabel;
class SmilesPanel;
class SmiliesView;

namespace platform {
class ActivityIndicatorView;
class ScrollView;
}

class SmiliesViewInputDelegate
{
public:
    virtual ~SmiliesViewInputDelegate() = default;
    virtual void SmiliesViewInputText(SmiliesView *view, const QString &text) {}
    virtual void SmiliesViewRemoveLength(SmiliesView *view, int length, int option) {}
};

// The smiley panel: pages of smilies in a paging scroll view with a page
// control under them. It reads the smilies and fetches missing icons when it
// is made (an indicator turns meanwhile), then shows its pages; a tap on a
// smiley hands its text code to the delegate. Pages are made as they come
// into view and recycled when they leave it.
class SmiliesView : public QWidget, public platform::ScrollViewDelegate, public SmilesManagerDelegate
{
    Q_OBJECT
public:
    static constexpr int kPageControlHeight = 20;

    explicit SmiliesView(QWidget *parent = nullptr, const QString &plistPath = QString());
    ~SmiliesView() override;

    SmiliesManager *smilesManager() const { return mManager.get(); }
    SmiliesViewInputDelegate *delegate() const { return mDelegate; }
    void setDelegate(SmiliesViewInputDelegate *delegate) { mDelegate = delegate; }
    platform::ScrollView *scrollView() const { return mScrollView; }
    NLPageControl *pageController() const { return mPageControl; }
    int currentPageIndex() const { return mCurrentPageIndex; }
    int pageCount() const;
    QList<SmilesPanel *> visiblePages() const { return mVisiblePages.values(); }

    void initUI();
    void configureSmilesPage();
    void tilePages();
    void configurePage(SmilesPanel *page, int index);
    SmilesPanel *dequeueRecycledPage();
    bool isDisplayingPageForIndex(int index) const;
    SmilesPanel *pageDisplayedAtIndex(int index) const;
    QRect frameForPagingScrollView() const;
    QRect frameForPageAtIndex(int index) const;
    QSize contentSizeForPagingScrollView() const;
    QPoint contentOffsetForPageAtIndex(int index) const;
    void didStartViewingPageAtIndex(int index) {}
    void didSmileTap(int tag);
    void setGifAnimation(bool animation) { mAnimation = animation; }
    void updateBackground();

    // --- SmilesManagerDelegate ---
    void smilesDownloadFinish(SmiliesManager *manager) override;
    // --- ScrollViewDelegate ---
    void scrollViewDidScroll(platform::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView *scrollView) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void snapToPage();

    std::unique_ptr<SmiliesManager> mManager;
    QString mPlistPath;
    SmiliesViewInputDelegate *mDelegate = nullptr;
    QSet<SmilesPanel *> mVisiblePages;
    QSet<SmilesPanel *> mRecycledPages;
    int mCurrentPageIndex = 0;
    bool mPerformingLayout = false;
    bool mRotating = false;
    bool mAnimation = false;
    bool mConfigured = false;
    platform::ScrollView *mScrollView = nullptr;
    NLPageControl *mPageControl = nullptr;
    platform::ActivityIndicatorView *mActiveView = nullptr;
};
