#pragma once

#include "platform/ui/ViewController.h"
#include "uikit/BaseModalViewControllerDelegate.h"
#include "uikit/NavigationPopedViewControllerDelegate.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QSize>

#include "platform/ui/SwipeGestureRecognizer.h"

// The base of every screen. It gives each screen the same skeleton:
// - observers registered once when the view has loaded (addObservers), and
//   removed at the screen's end (removeObservers);
// - vt_viewDidLoad() at the first appearance in place of late work in
//   viewDidLoad, and vt_viewWillAppear() at every later one;
// - a right-swipe back gesture that begins within 100 points of the left
//   edge, when the screen is in a navigation controller;
// - the 20-point status strip and the custom-top-view hooks of a screen
//   presented full screen without a navigation bar;
// - the status-bar message (posted as "APP_STATUES_BAR_MESSAGENOTIFICATION"
//   for the application delegate to show), the status-bar style and hiding;
// - a back action that lets a dismissal delegate or a navigation delegate do
//   the work, tab-bar hiding, and the image back button.
//
// The screen may itself be the dismissal delegate of a screen it presents.
// The orientation is fixed to portrait. Main thread only.
class BaseModalViewController : public platform::ViewController, public BaseModalViewControllerDelegate
{
    Q_OBJECT
public:
    static constexpr int kStatusBarHeight = 20;
    // A back swipe begins only this close to the left edge.
    static constexpr qreal kBackSwipeEdge = 100.0;

    explicit BaseModalViewController(QObject *parent = nullptr);
    ~BaseModalViewController() override;

    // Not owned. When set, it closes this screen (backAction).
    BaseModalViewControllerDelegate *dissDelegate() const { return mDissDelegate; }
    void setDissDelegate(BaseModalViewControllerDelegate *delegate) { mDissDelegate = delegate; }
    // Not owned. Told before and after this screen pops itself.
    NavigationPopedViewControllerDelegate *navDelegate() const { return mNavDelegate; }
    void setNavDelegate(NavigationPopedViewControllerDelegate *delegate) { mNavDelegate = delegate; }

    bool isAddNotes() const { return mIsAddNotes; }
    bool isHideStatusBar() const { return mIsHideStatusBar; }
    // YES from the first viewWillAppear on.
    bool notCallDidLoaded() const { return mNotCallDidLoaded; }
    // YES once the custom-top-view hooks have run.
    bool handledCustomTopView() const { return mHandledCustomTopView; }
    // The back swipe; null outside a navigation controller.
    platform::SwipeGestureRecognizer *swipGesuter() const { return mSwipGesuter; }

    // --- Hooks (the base answers are the defaults) ---
    virtual void addObservers() {}
    virtual void removeObservers() {}
    // Runs at the first viewWillAppear, once per screen object.
    virtual void vt_viewDidLoad() {}
    // Runs at every later viewWillAppear.
    virtual void vt_viewWillAppear(bool animated) {}
    // True gives the light status-bar style.
    virtual bool lightStatusBar() const { return false; }
    // The status strip's colour; an invalid colour is clear.
    virtual QColor statusBarBackgroundColor() const { return QColor(Qt::transparent); }
    // A screen presented full screen without a navigation bar moves its own
    // top bar below the status bar here (resetView).
    virtual void handleCustomTopViewAtViewDidLoad() {}
    // Runs just before the previous hook; shows the status strip.
    virtual void handleStatusBackgroundViewAtViewDidLoad();
    virtual void updateStatusBarFinished() {}
    virtual bool layoutIncludesOpaqueBars() const { return true; }
    virtual bool modalPresentationCapturesStatusBar() const { return true; }
    // The content size in a popover on a tablet.
    virtual QSize popPreferredContentSize() const { return QSize(320, 660); }
    virtual void trackView(const QString &name) {}
    virtual bool shouldHideNavigationBar() const { return false; }
    // The right button of setUpImageRightButton.
    virtual void rightBtnAction() {}

    // The screen's own answers as the dismissal delegate of another screen.
    void willDissModalViewController(platform::ViewController *controller) override {}
    void DidDissModalViewController(platform::ViewController *controller) override {}

    // --- Status bar ---
    // Posts "APP_STATUES_BAR_MESSAGENOTIFICATION" with a non-empty text as
    // its object; a null or empty text posts nothing.
    void showStatusBarMessage(const QString &text);
    void ShowTipMessage(const QString &text) { showStatusBarMessage(text); }
    void ShowAlertMessage(const QString &text) { showStatusBarMessage(text); }
    virtual void setStatusBarHidden(bool hidden, bool animated);
    // Asks the window for the status-bar appearance again, then
    // updateStatusBarFinished().
    void updateStatuesBar(bool animated);

    // The status strip: a hidden 20-point view across the top of the
    // screen's view, made on first use, recoloured on every call.
    QWidget *statusBarBackgroundView();
    void showStatusBarBackgroundView();
    void hideStatusBarBackgroundView();
    void bringStatusBarBackgroundViewToFront();

    // Whether the custom-top-view hooks apply: a screen presented (or
    // presenting) without a navigation controller, neither as a page sheet
    // nor as a form sheet.
    bool isHandleCustomTopView() const;

    // --- Leaving the screen ---
    // First match wins: the dismissal delegate closes it; the navigation
    // delegate hears around a pop; the navigation controller pops when it
    // holds two or more; the tab-bar controller's navigation controller
    // pops; else the screen dismisses itself.
    void backAction();
    // Tells dissDelegate will and did; the delegate does the dismissing.
    void ZCDismissModalViewControllerAnimated(bool animated);
    void vtPresentModalViewController(platform::ViewController *controller, bool animated);
    // Presents a screen made for this presentation alone: when it is refused
    // (this screen presents another already), the screen is deleted. True
    // when it is presented.
    bool vtPresentOwnedViewController(platform::ViewController *controller, bool animated);
    void vtDismissModalViewControllerAnimated(bool animated);
    void presentModalViewController(platform::ViewController *controller, bool animated)
    {
        vtPresentModalViewController(controller, animated);
    }
    void dismissModalViewControllerAnimated(bool animated) { vtDismissModalViewControllerAnimated(animated); }
    // The presenter presents the other, animated; and dismisses it again.
    static void viewControllerPresentViewController(platform::ViewController *presenter,
                                                    platform::ViewController *presented);
    static void viewControllerDismissViewController(platform::ViewController *controller);
    // Pops the top screen of the navigation controller, telling navDelegate
    // before and after. The status form always animates.
    void popViewControllerAnimated(bool animated);
    void popViewControllerAnimated(bool animated, bool status);
    // The back swipe's action.
    void swipBack();

    // Hides or shows the tab bar of the tab-bar controller, giving its
    // content view the room.
    void setTabBarHidden(bool hidden);

    // Moves the view down by dy and makes it taller by dh; over 0.35 s when
    // animated. Nothing for a null view.
    static void resetView(QWidget *view, qreal dy, qreal dh, bool animated = false);

    bool isLandscapeMode() const;
    bool isDeviceLandscapeMode() const;
    QRect popiPadContentViewFrame() const;
    // On a tablet: popPreferredContentSize(); else the view's size.
    QSize vtPreferredContentSize();

    // --- Image back button (see UIViewControllerImageBackButton) ---
    void setUpImageBackButton();
    void popCurrentViewController();
    void setUpEmptyBackButton();
    void setUpImageRightButton(const QString &title);

    // --- Life cycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return mIsHideStatusBar; }
    platform::StatusBar::Style preferredStatusBarStyle() const override;

protected:
    // addObservers once (isAddNotes).
    void autoAddObservers();
    // removeObservers when added. A subclass whose observers need its own
    // removeObservers at its end calls this from its destructor.
    void autoRemoveObservers();

private:
    void customExtendedLayout();
    void applyBarLook();
    void addBackSwipe();

    BaseModalViewControllerDelegate *mDissDelegate = nullptr;
    NavigationPopedViewControllerDelegate *mNavDelegate = nullptr;
    bool mIsAddNotes = false;
    bool mIsHideStatusBar = false;
    bool mNotCallDidLoaded = false;
    bool mHandledCustomTopView = false;
    QPointer<QWidget> mStatusBarBackgroundView;
    QPointer<platform::SwipeGestureRecognizer> mSwipGesuter;
};
