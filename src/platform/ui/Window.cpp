/*
 * Hosts one root view controller in a top-level Qt window and keeps its view, its appearance
 * callbacks and the status bar in step with that window. setRootViewController() tells the old
 * root it is disappearing and releases it before the new one is adopted, laid out and shown. Show
 * and hide events drive the same begin/end transitions, and a resize refits the root view and then
 * whatever is presented over it.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Autoresizing.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QRegularExpression>
#include <QShowEvent>

namespace platform {

Window::Window(QWidget *parent) : QWidget(parent, Qt::Window)
{
    resize(defaultSize());
    View::setBackgroundColor(this, Qt::black);
}

Window::~Window()
{
    // The root goes before the widgets it shows in.
    if (mRoot && mRoot->parent() == this)
        delete mRoot.data();
}

QSize Window::defaultSize()
{
    // Worked out once per process, so changing the variable later has no effect. "800x600" gives
    // 800 x 600; "100x600" matches the pattern but misses the 200 minimum, and digits too long for
    // an int make toInt() return 0, so both end at 375 x 667.
    static const QSize size = []() {
        const QString text = qEnvironmentVariable("DRAVIK_WINDOW_SIZE");
        static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)\\s*[xX]\\s*(\\d+)\\s*$"));
        const QRegularExpressionMatch match = pattern.match(text);
        if (match.hasMatch()) {
            const QSize s(match.captured(1).toInt(), match.captured(2).toInt());
            if (s.width() >= 200 && s.height() >= 200 && s.width() <= 4000 && s.height() <= 4000)
                return s;
        }
        return QSize(375, 667);
    }();
    return size;
}

Window *Window::of(const QWidget *widget)
{
    return widget ? qobject_cast<Window *>(widget->window()) : nullptr;
}

void Window::setRootViewController(ViewController *controller)
{
    if (controller == mRoot)
        return;
    ViewController *old = mRoot;
    // A window that is not visible sends no transitions from here; showEvent() makes the root
    // appear later.
    const bool shown = isVisible();
    if (old) {
        if (shown) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        // Once detached, the old view is no longer a Qt child of this window and so is not
        // destroyed along with it.
        if (old->isViewLoaded()) {
            old->view()->hide();
            old->view()->setParent(nullptr);
        }
        ViewController::release(old, this);
    }
    mRoot = controller;
    if (!controller)
        return;
    ViewController::adopt(controller, this);
    QWidget *view = controller->view();
    view->setParent(this);
    layoutRoot();
    view->show();
    view->lower();
    if (shown) {
        controller->beginAppearanceTransition(true, false);
        controller->endAppearanceTransition();
    }
    updateStatusBarAppearance();
}

void Window::updateStatusBarAppearance()
{
    ViewController *governing = mRoot;
    if (!governing)
        return;
    // Climbs from the root through the presented controllers and stops at the first that neither
    // covers the whole window nor asks to capture the status bar. A partial sheet thus leaves the
    // controller below it in charge, and nothing above the sheet is considered.
    for (ViewController *p = governing->presentedViewController(); p; p = p->presentedViewController()) {
        const bool full = ViewController::presentationFrame(p->modalPresentationStyle(), size(),
                                                            p->preferredContentSize())
            == rect();
        if (!full && !p->modalPresentationCapturesStatusBarAppearance())
            break;
        governing = p;
    }
    // From there the choice passes down to whichever child each container names, until one names
    // none.
    while (ViewController *child = governing->childViewControllerForStatusBarStyle())
        governing = child;
    StatusBar::shared().setHidden(governing->prefersStatusBarHidden());
    StatusBar::shared().setStyle(governing->preferredStatusBarStyle());
}

void Window::layoutRoot()
{
    if (!mRoot || !mRoot->isViewLoaded())
        return;
    Autoresizing::setFrame(mRoot->view(), rect());
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. The root did not disappear then, so it must not be told to appear again.
    if (event->spontaneous() || !mRoot)
        return;
    layoutRoot();
    mRoot->beginAppearanceTransition(true, false);
    mRoot->endAppearanceTransition();
    updateStatusBarAppearance();
}

void Window::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || !mRoot)
        return;
    mRoot->beginAppearanceTransition(false, false);
    mRoot->endAppearanceTransition();
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRoot();
    if (mRoot)
        mRoot->placePresentedView();
}

} // namespace platform
