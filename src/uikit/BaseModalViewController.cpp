/*
 * Gives screens a common life cycle, a status bar strip and one way to leave, whether they were
 * pushed, presented or sit in a tab. viewDidLoad() registers observers, prepares the top strip and
 * adds the back swipe; viewWillAppear() then calls a first-time hook or a repeat hook and
 * refreshes the bars. backAction() chooses how to leave from the delegates set and the controllers
 * around the screen. Delegate calls may destroy the screen, so the leaving methods watch it
 * through a QPointer.
 */
#include "uikit/BaseModalViewController.h"

#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "uikit/NavigationView.h"
#include "uikit/UIViewControllerImageBackButton.h"

using platform::ViewController;

namespace {

const QString kStatusBarMessageNotification = QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION");
constexpr double kResetViewDuration = 0.35;

} // namespace

BaseModalViewController::BaseModalViewController(QObject *parent) : ViewController(parent)
{
}

BaseModalViewController::~BaseModalViewController()
{
    // In a destructor this can't reach a subclass's override of removeObservers(). A subclass that
    // depends on its own version has to call autoRemoveObservers() from its own destructor.
    autoRemoveObservers();
    // Deleting null is harmless, so it doesn't matter if the strip was never made.
    delete mStatusBarBackgroundView.data();
}

void BaseModalViewController::autoAddObservers()
{
    // The flag pairs the calls: addObservers() runs once until autoRemoveObservers() resets it, so
    // a repeated call can't register twice.
    if (mIsAddNotes)
        return;
    mIsAddNotes = true;
    addObservers();
}

void BaseModalViewController::autoRemoveObservers()
{
    if (!mIsAddNotes)
        return;
    mIsAddNotes = false;
    removeObservers();
}

void BaseModalViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    autoAddObservers();
    if (Utility::IOSVersion70Late()) {
        customExtendedLayout();
        // The flag keeps this to one time even if the view is loaded again. The strip is put in
        // place before the screen's own top view is handled.
        if (isHandleCustomTopView() && !mHandledCustomTopView) {
            handleStatusBackgroundViewAtViewDidLoad();
            handleCustomTopViewAtViewDidLoad();
            mHandledCustomTopView = true;
        }
    }
    // Decided when the view loads: a screen that has no navigation controller by then gets no
    // swipe here.
    if (navigationController())
        addBackSwipe();
    // Whatever controller shows the screen, its bar follows the look.
    Settings::onLookChanged(this, [this] { applyBarLook(); });
}

void BaseModalViewController::applyBarLook()
{
    if (platform::NavigationController *navigation = navigationController())
        NavigationView::applyLook(navigation->navigationBar());
}

void BaseModalViewController::viewWillAppear(bool animated)
{
    // Despite its name, mNotCallDidLoaded is true once vt_viewDidLoad() has been called. The first
    // appearance runs vt_viewDidLoad() alone and each later one vt_viewWillAppear(), so work
    // needed every time must be in both.
    if (!mNotCallDidLoaded) {
        mNotCallDidLoaded = true;
        vt_viewDidLoad();
    } else {
        vt_viewWillAppear(animated);
    }
    ViewController::viewWillAppear(animated);
    applyBarLook();
    if (Utility::IOSVersion70Late()) {
        customExtendedLayout();
        updateStatuesBar(animated);
    }
}

platform::StatusBar::Style BaseModalViewController::preferredStatusBarStyle() const
{
    return lightStatusBar() ? platform::StatusBar::Style::LightContent : platform::StatusBar::Style::Default;
}

void BaseModalViewController::customExtendedLayout()
{
    // Nothing is laid out under the bars here; what remains of the extended
    // layout is whether a presented screen governs the status bar.
    setModalPresentationCapturesStatusBarAppearance(modalPresentationCapturesStatusBar());
}

void BaseModalViewController::addBackSwipe()
{
    // One recognizer is enough; a second would pop two screens for one swipe.
    if (mSwipGesuter)
        return;
    auto *swipe = new platform::SwipeGestureRecognizer(view(), platform::SwipeGestureRecognizer::Direction::Right,
                                                       [this](platform::GestureRecognizer *) { swipBack(); });
    // Only a touch that starts within kBackSwipeEdge of the left edge counts, which leaves
    // rightward swipes further in to the content.
    swipe->setShouldBegin([](QPointF start) { return start.x() <= kBackSwipeEdge; });
    // The back swipe never shares a touch with another gesture.
    swipe->setShouldRecognizeSimultaneously([](platform::GestureRecognizer *) { return false; });
    swipe->setBackGesture(true);
    mSwipGesuter = swipe;
}

bool BaseModalViewController::isHandleCustomTopView() const
{
    if (!Utility::IOSVersion70Late())
        return false;
    // The strip is for a screen that takes part in a presentation, in either role, and has no
    // navigation controller. Page and form sheets are left out as well.
    const bool presented = presentingViewController() || presentedViewController();
    if (!presented || navigationController())
        return false;
    const PresentationStyle style = modalPresentationStyle();
    return style != PresentationStyle::PageSheet && style != PresentationStyle::FormSheet;
}

void BaseModalViewController::handleStatusBackgroundViewAtViewDidLoad()
{
    showStatusBarBackgroundView();
}

// --- Status bar ---

void BaseModalViewController::showStatusBarMessage(const QString &text)
{
    // An empty text posts nothing, so it can't be used to clear a message.
    if (text.isEmpty())
        return;
    platform::NotificationCenter::defaultCenter()->post(kStatusBarMessageNotification, text);
}

void BaseModalViewController::setStatusBarHidden(bool hidden, bool animated)
{
    platform::StatusBar::shared().setHidden(hidden, animated);
    // Stored before the update, so updateStatusBarFinished() already finds the new state.
    mIsHideStatusBar = hidden;
    updateStatuesBar(animated);
}

void BaseModalViewController::updateStatuesBar(bool animated)
{
    // The status bar changes at once here; the animated form only differs in
    // when the phone calls back, which is at once too.
    Q_UNUSED(animated)
    setNeedsStatusBarAppearanceUpdate();
    updateStatusBarFinished();
}

QWidget *BaseModalViewController::statusBarBackgroundView()
{
    if (!Utility::IOSVersion70Late())
        return nullptr;
    QWidget *host = view();
    const int width = host->width();
    // Made at the first call and hidden; showing it is left to the callers. Colour and width are
    // set again at each call, so calling this after a change of either brings the strip up to
    // date.
    if (!mStatusBarBackgroundView) {
        auto *strip = new QWidget(host);
        strip->setObjectName(QStringLiteral("statusBarBackgroundView"));
        strip->hide();
        platform::Autoresizing::setMask(strip, platform::Autoresizing::FlexibleWidth);
        mStatusBarBackgroundView = strip;
    }
    QColor color = statusBarBackgroundColor();
    // An invalid colour means that the screen names none, and the strip is then see-through.
    if (!color.isValid())
        color = QColor(Qt::transparent);
    platform::View::setBackgroundColor(mStatusBarBackgroundView, color);
    mStatusBarBackgroundView->setGeometry(0, 0, width, kStatusBarHeight);
    return mStatusBarBackgroundView;
}

void BaseModalViewController::showStatusBarBackgroundView()
{
    if (QWidget *strip = statusBarBackgroundView()) {
        strip->show();
        strip->raise();
    }
}

void BaseModalViewController::hideStatusBarBackgroundView()
{
    // The getter makes a missing strip, so hiding before any show leaves a hidden one ready.
    if (QWidget *strip = statusBarBackgroundView()) {
        strip->hide();
        strip->lower();
    }
}

void BaseModalViewController::bringStatusBarBackgroundViewToFront()
{
    if (QWidget *strip = statusBarBackgroundView())
        strip->raise();
}

// --- Leaving the screen ---

void BaseModalViewController::backAction()
{
    // The order is the rule: a dismiss delegate comes before a navigation delegate, and both come
    // before the screen's surroundings. A screen with both delegates set is therefore dismissed
    // and not popped.
    if (mDissDelegate) {
        ZCDismissModalViewControllerAnimated(true);
        return;
    }
    if (mNavDelegate) {
        popViewControllerAnimated(true);
        return;
    }
    platform::NavigationController *navigation = navigationController();
    // The root of a stack can't be popped, so at least two screens are needed. With one, the
    // search goes on outwards.
    if (navigation && navigation->viewControllers().size() >= 2) {
        navigation->popViewController(true);
        return;
    }
    if (platform::TabBarController *tabs = tabBarController()) {
        // A tab's root screen leaves by popping the whole tab controller from the stack around it.
        if (platform::NavigationController *outer = tabs->navigationController()) {
            outer->popViewController(true);
            return;
        }
    }
    // Nothing to pop anywhere, so the screen is taken to be a presented one.
    vtDismissModalViewControllerAnimated(true);
}

void BaseModalViewController::ZCDismissModalViewControllerAnimated(bool animated)
{
    // Nothing is dismissed here: the delegate is told before and after, and closing the screen is
    // its task. Without a delegate the call does nothing.
    Q_UNUSED(animated)
    QPointer<BaseModalViewController> guard(this);
    if (BaseModalViewControllerDelegate *delegate = mDissDelegate)
        delegate->willDissModalViewController(this);
    // The will call may have deleted this screen, and reading a member then would touch freed
    // memory. The delegate is read again below because the call may also have changed it.
    if (!guard)
        return;
    if (BaseModalViewControllerDelegate *delegate = mDissDelegate)
        delegate->DidDissModalViewController(this);
}

void BaseModalViewController::vtPresentModalViewController(ViewController *controller, bool animated)
{
    presentViewController(controller, animated);
}

// Takes ownership of the controller. If the presentation is refused, it is deleted here, so after
// false the caller must not use the pointer.
bool BaseModalViewController::vtPresentOwnedViewController(ViewController *controller, bool animated)
{
    if (!controller)
        return false;
    vtPresentModalViewController(controller, animated);
    // A presenter being set is the sign that the presentation took place.
    if (controller->presentingViewController())
        return true;
    delete controller;
    return false;
}

void BaseModalViewController::vtDismissModalViewControllerAnimated(bool animated)
{
    dismissViewController(animated, [] {});
}

void BaseModalViewController::viewControllerPresentViewController(ViewController *presenter,
                                                                  ViewController *presented)
{
    if (presenter && presented)
        presenter->presentViewController(presented, true);
}

void BaseModalViewController::viewControllerDismissViewController(ViewController *controller)
{
    if (controller)
        controller->dismissViewController(true);
}

void BaseModalViewController::popViewControllerAnimated(bool animated)
{
    platform::NavigationController *navigation = navigationController();
    // Without a navigation controller neither delegate call is made, so a will call always means
    // that a pop was about to be tried.
    if (!navigation)
        return;
    // The popped screen lives on until its disappearance has ended, so the
    // delegate may still use it in the did call.
    QPointer<BaseModalViewController> guard(this);
    if (mNavDelegate)
        mNavDelegate->willPopNavViewController(this);
    if (!guard)
        return;
    navigation->popViewController(animated);
    // The guard is tested again because the pop itself may end the screen's life.
    if (guard && mNavDelegate)
        mNavDelegate->DidPopNavViewController(this);
}

void BaseModalViewController::popViewControllerAnimated(bool animated, bool status)
{
    // The status is handed unchanged to both delegate calls. The pop is animated whatever the
    // caller asks for.
    Q_UNUSED(animated)
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    QPointer<BaseModalViewController> guard(this);
    if (mNavDelegate)
        mNavDelegate->willPopNavViewController(this, status);
    if (!guard)
        return;
    navigation->popViewController(true);
    if (guard && mNavDelegate)
        mNavDelegate->DidPopNavViewController(this, status);
}

void BaseModalViewController::swipBack()
{
    // Pops directly, without the will and did calls of popViewControllerAnimated().
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void BaseModalViewController::setTabBarHidden(bool hidden)
{
    platform::TabBarController *tabs = tabBarController();
    if (!tabs)
        return;
    QWidget *tabsView = tabs->view();
    QList<QWidget *> subviews;
    for (QObject *child : tabsView->children()) {
        // Dialogs and other windows can be children of the view too, but they take no part in its
        // layout.
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
            subviews.append(widget);
    }
    // With fewer than two widgets there is no content beside the bar to resize.
    if (subviews.size() < 2)
        return;
    platform::TabBar *bar = tabs->tabBar();
    // The content is the first child that isn't the bar, whichever of the two comes first.
    QWidget *content = subviews.first() == bar ? subviews.at(1) : subviews.first();
    QRect frame = tabsView->rect();
    // The content gives up the bar's height only while the bar shows: in a view 480 high with a
    // bar of 49 it gets 431, and the full 480 once the bar is hidden.
    if (!hidden)
        frame.setHeight(frame.height() - bar->height());
    platform::Autoresizing::setFrame(content, frame);
    bar->setHidden(hidden);
}

void BaseModalViewController::resetView(QWidget *view, qreal dy, qreal dh, bool animated)
{
    if (!view)
        return;
    const QRect from = view->geometry();
    // dy and dh are added to the present geometry: y 64 and height 400 with dy -20 and dh 20
    // become 44 and 420. A second call moves the view again, and opposite values bring it back.
    const QRect to(from.x(), qRound(from.y() + dy), from.width(), qRound(from.height() + dh));
    platform::ViewAnimation::animateGeometry(view, to, animated ? kResetViewDuration : 0.0);
}

bool BaseModalViewController::isLandscapeMode() const
{
    return platform::StatusBar::shared().isLandscape();
}

bool BaseModalViewController::isDeviceLandscapeMode() const
{
    // The device's orientation is the status bar's: portrait.
    return platform::StatusBar::shared().isLandscape();
}

QRect BaseModalViewController::popiPadContentViewFrame() const
{
    // The width is 320 in each case; only the height depends on the orientation and the system
    // version.
    if (isLandscapeMode())
        return QRect(0, 0, 320, 660);
    return QRect(0, 0, 320, Utility::IOSVersion51Late() ? 916 : 616);
}

QSize BaseModalViewController::vtPreferredContentSize()
{
    if (Utility::isiPad() && Utility::IOSVersion70Late())
        return popPreferredContentSize();
    // Elsewhere this is the size the view has right now, so a call before layout gives the size
    // from before it.
    return view()->rect().size();
}

// --- Image back button ---

void BaseModalViewController::setUpImageBackButton()
{
    // The button methods here keep no state of their own; they pass the screen to shared helpers,
    // so a change to the buttons belongs there.
    UIViewControllerImageBackButton::setUpImageBackButton(this);
}

void BaseModalViewController::popCurrentViewController()
{
    UIViewControllerImageBackButton::popCurrentViewController(this);
}

void BaseModalViewController::setUpEmptyBackButton()
{
    UIViewControllerImageBackButton::setUpEmptyBackButton(this);
}

void BaseModalViewController::setUpImageRightButton(const QString &title)
{
    UIViewControllerImageBackButton::setUpImageRightButton(this, title);
}
