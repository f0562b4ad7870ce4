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
// the process; starting a thread load closes it, asks for a banner when
// none is on show, names the thread being read to the application and
// reports the screen to analytics. The page lies below the top bar; the
// screen never hides the status bar, and the screens it presents come in
// a form sheet.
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
    bool shuldShowAd() const override { return mPageLoad; }
    static constexpr int kParseDelayMs = 100;

    // Starts a thread load (the template's load calls it): closes the
    // popovers, shows the loading panel, parses 0.1 s later, asks for a
    // banner, names the thread being read to the application, reports the
    // screen to analytics.
    void startParseBBS() override;
    // The name analytics hears when a load starts; empty sends nothing.
    virtual QString trackName() const { return QStringLiteral("看帖"); }
    // The page's look, then the top bar's.
    void updateFromNightChanged() override;
    void updateTopBarTheme();
    void setTitle(const QString &title);
    // The status bar is never hidden by this screen.
    void setStatusBarHidden(bool hidden, bool animated) override;
    // The screens it presents come in a sheet navigation controller.
    platform::NavigationController *customNavigationController(platform::ViewController *root) override;
    // On a tablet, dismisses the presented screen, animated; nothing on a
    // phone.
    void dismissCurrentModalViewController();
    // Presented full screen without a navigation controller: the top bar
    // and the page move below the status bar, once.
    void handleCustomTopViewAtViewDidLoad() override;
    // How far the top bar stands below the view's top edge.
    int topBarOffset() const { return mTopBarOffset; }

    // --- Split view ---
    bool shouldHideViewController() const { return true; }
    // The master (the thread list) was hidden: its button goes on the top
    // bar and the list popover is scheduled.
    void willHideViewController(QWidget *master);
    void presentList();
    // The process-wide "presented once" flag (tests reset it).
    static bool listPresentedOnce();
    static void resetListPresentedOnceForTesting();

    void loadView() override;
    void viewDidLoad() override;
    // The master goes back where it was when the popover goes.
    void popoverViewDidDismiss(PopoverView *popover) override;

protected:
    void layoutViews() override;

private:
    void showListPopover();
    void buildTopBar();

    bool mPageLoad = false;
    int mTopBarOffset = 0;
    QWidget *mTopToolbar = nullptr;
    QLabel *mTitleLabel = nullptr;
    QToolButton *mListButton = nullptr;
    QToolButton *mSettingsButton = nullptr;
    QPointer<QWidget> mMaster;
    QPointer<QWidget> mMasterParent;
    QPointer<PopoverView> mPop;
};
