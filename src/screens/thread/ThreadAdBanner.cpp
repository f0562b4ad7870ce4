/*
 * Moves the default ad centre's container view in and out of a thread screen by changing its
 * parent. No flag records whether the banner shows: isShown() reads it from the container's
 * parent, so barShown() and hideAd() detach it only while this screen holds it. The finish
 * notification and barHidden() both ask canShow() before place().
 */
#include "screens/thread/ThreadAdBanner.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/ViewAnimation.h"
#include "screens/thread/ThreadViewController.h"
#include "shell/ads/AdCenter.h"

#include <QWidget>

namespace {

QWidget *container()
{
    return AdCenter::hasCenter() ? AdCenter::defaultCenter()->getContainerView() : nullptr;
}

} // namespace

ThreadAdBanner::ThreadAdBanner(ThreadViewController *screen) : QObject(screen), mScreen(screen)
{
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, QString::fromLatin1(AdCenter::kFinishNotification), [this](const platform::Notification &) {
            if (mScreen && !mScreen->showToolbar() && canShow())
                place(mScreen->view()->height());
        });
}

ThreadAdBanner::~ThreadAdBanner()
{
    // The container belongs to the ad centre: it never goes with the screen.
    hideAd();
}

bool ThreadAdBanner::canShow() const
{
    return mScreen && mScreen->isViewLoaded() && container() && AdCenter::defaultCenter()->isLoadAd()
           && mScreen->shuldShowAd();
}

bool ThreadAdBanner::place(int bottom)
{
    QWidget *banner = container();
    QWidget *view = mScreen ? mScreen->view() : nullptr;
    if (!banner || !view)
        return false;
    // setParent() hides the widget, so show() has to follow it; a banner already in this screen is
    // only moved and raised.
    if (banner->parentWidget() != view) {
        banner->setParent(view);
        banner->show();
    }
    banner->move((view->width() - banner->width()) / 2, bottom - banner->height());
    banner->raise();
    return true;
}

void ThreadAdBanner::barShown()
{
    if (isShown())
        container()->setParent(nullptr);
}

bool ThreadAdBanner::barHidden()
{
    if (!canShow())
        return false;
    QWidget *view = mScreen->view();
    QWidget *banner = container();
    // Starts just below the edge: with a view 800 high and a banner of 50, the bottom goes to 850
    // and the top to 800, and the slide ends with the top at 750.
    if (!place(view->height() + banner->height()))
        return false;
    platform::ViewAnimation::animateGeometry(
        banner, QRect(banner->x(), view->height() - banner->height(), banner->width(), banner->height()),
        kSlideSeconds);
    return true;
}

void ThreadAdBanner::hideAd()
{
    if (isShown())
        container()->setParent(nullptr);
}

bool ThreadAdBanner::isShown() const
{
    QWidget *banner = container();
    return banner && mScreen && mScreen->isViewLoaded() && banner->parentWidget() == mScreen->view();
}
