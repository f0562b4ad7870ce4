#pragma once

#include "screens/thread/ThreadViewController_iPhone.h"
#include "uikit/PopoverViewDelegate.h"

#include <QPointer>

class PopoverView;
class QLabel;
class QToolButton;

// The thread screen of a tablet split view: the thread list is the split
// view's always hidden master, reached through a popover from a list button
// of the screen's own top bar, which also carries a settings button. The
// list popover opens by itself only the first time the master is hidden in
// the process; starting a thread load closes it.
class HDThreadViewController : public ThreadViewController_iPhone, public PopoverViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kTopBarHeight = 44;
    static constexpr int kPresentListDelayMs = 300;

    explicit HDThreadViewController(QObject *parent = nullptr);
    ~HDThreadViewController() override;

    bool pageLoad() const { return mPageLoad; }
    QWidget *topToolbar() const { return mTopToolbar; }
    QToolButton *listButton() const { return mListButton; }
    QToolButton *settingsButton() const { return mSettingsButton; }
    PopoverView *pop() const;

    QString commonCss() override;
    void updateAuthorButton() override;
    // Whether the banner may show: once a load has started.
    bool shuldShowAd() const { return mPageLoad; }
    // Starts a thread load: closes the popovers, shows the loading panel,
    // parses 0.1 s later, names the thread being read to the application.
    void startParseBBS();
    // The top bar takes the theme after the page's.
    void updateTopBarTheme();
    void setTitle(const QString &title);

    // --- Split view ---
    bool shouldHideViewController() const { return true; }
    // The master (the thread list) was hidden: its button goes on the top
    // bar and the list popover is scheduled.
    void willHideViewController(QWidget *master);
    void presentList();
    // The process-wide "presented once" flag (tests reset it).
    static bool listPresentedOnce();
    static void resetListPresentedOnceForTesting();

    void viewDidLoad() override;
    // The master goes back where it was when the popover goes.
    void popoverViewDidDismiss(PopoverView *popover) override;

private:
    void showListPopover();

    bool mPageLoad = false;
    QWidget *mTopToolbar = nullptr;
    QLabel *mTitleLabel = nullptr;
    QToolButton *mListButton = nullptr;
    QToolButton *mSettingsButton = nullptr;
    QPointer<QWidget> mMaster;
    QPointer<QWidget> mMasterParent;
    QPointer<PopoverView> mPop;
};
