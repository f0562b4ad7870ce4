#include "shell/ApplicationLifecycle.h"

#include "platform/Delayed.h"
#include "platform/ui/Window.h"
#include "shell/BBSDelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

ApplicationLifecycle::ApplicationLifecycle(BBSDelegate *delegate, QObject *parent)
    : QObject(parent), mDelegate(delegate)
{
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ApplicationLifecycle::terminate);
}

ApplicationLifecycle::~ApplicationLifecycle()
{
    if (mWindow)
        mWindow->removeEventFilter(this);
}

void ApplicationLifecycle::launch(const QVariantMap &launchOptions)
{
    if (!mDelegate || mState != State::NotLaunched)
        return;
    mDelegate->didFinishLaunchingWithOptions(launchOptions);
    mState = State::Active;
    mDelegate->applicationDidBecomeActive();
    watch(mDelegate->window());
}

void ApplicationLifecycle::watch(QWidget *window)
{
    if (mWindow)
        mWindow->removeEventFilter(this);
    mWindow = window;
    if (window)
        window->installEventFilter(this);
}

void ApplicationLifecycle::enterBackground()
{
    if (mState != State::Active || !mDelegate)
        return;
    mState = State::Background;
    mDelegate->applicationDidEnterBackground();
}

void ApplicationLifecycle::returnToForeground()
{
    if (mState != State::Background || !mDelegate)
        return;
    mDelegate->applicationWillEnterForeground();
    mState = State::Active;
    mDelegate->applicationDidBecomeActive();
}

void ApplicationLifecycle::terminate()
{
    if (mState == State::Terminated || mState == State::NotLaunched || !mDelegate)
        return;
    mState = State::Terminated;
    mDelegate->applicationWillTerminate();
}

bool ApplicationLifecycle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWindow && !mClosing) {
        switch (event->type()) {
        case QEvent::Close:
            // The quit that follows terminates; the hide on the way is not a
            // trip to the background. A close the window refuses leaves it
            // up: once the close is through, minimising and restoring count
            // again.
            mClosing = true;
            platform::Delayed::nextTurn(this, [this] {
                if (mWindow && mWindow->isVisible())
                    mClosing = false;
            });
            break;
        case QEvent::WindowStateChange:
            if (mWindow->isMinimized())
                enterBackground();
            else if (mWindow->isVisible())
                returnToForeground();
            break;
        case QEvent::Hide:
            enterBackground();
            break;
        case QEvent::Show:
            if (!mWindow->isMinimized())
                returnToForeground();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
