/*
 * Paints a navigation controller from the settings and repaints it when they change. loadView()
 * subscribes to look changes, viewDidLoad() adds the separator on the older look and paints for
 * the first time, and later changes go straight to updateBackground(). The status bar style
 * follows the same settings, so each repaint ends by asking for it to be read again.
 */
#include "shell/VTNavigationController.h"

#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"
#include "uikit/NavigationView.h"

#include <QPalette>

VTNavigationController::VTNavigationController(platform::ViewController *root, QObject *parent)
    : VTModalNavigationController(root, parent)
{
}

void VTNavigationController::loadView()
{
    // Subscribed before the base class loads the view, so a change may come too early;
    // updateBackground() then returns without painting.
    Settings::onLookChanged(this, [this] { updateBackground(); });
    VTModalNavigationController::loadView();
}

void VTNavigationController::viewDidLoad()
{
    VTModalNavigationController::viewDidLoad();
    if (!Utility::IOSVersion70Late()) {
        platform::NavigationBar *bar = navigationBar();
        auto *line = new QWidget(bar);
        line->setAutoFillBackground(true);
        // A hairline along the bottom of the bar.
        line->setGeometry(0, bar->height() - 1, bar->width(), 1);
        // The geometry is computed only once; the mask keeps the line as wide as the bar and at
        // its bottom edge when the bar is resized.
        platform::Autoresizing::setMask(line, platform::Autoresizing::FlexibleWidth
                                                  | platform::Autoresizing::FlexibleTopMargin);
        mLineView = line;
    }
    updateBackground();
}

void VTNavigationController::updateBackground()
{
    if (!isViewLoaded())
        return;
    Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(view(), settings->backgroundColor());
    // Null on the newer look, and also once the bar has deleted the line, its child.
    if (mLineView)
        platform::View::setBackgroundColor(mLineView, settings->borderColor());

    platform::NavigationBar *bar = navigationBar();
    NavigationView::applyLook(bar);
    if (platform::NavigationItem *top = bar->topItem()) {
        const QString title = top->title();
        if (!title.isEmpty()) {
            // Sets the title again so that the new attributes show at once.
            top->setTitle(QString());
            top->setTitle(title);
        }
    }
    setNeedsStatusBarAppearanceUpdate();
}

platform::StatusBar::Style VTNavigationController::preferredStatusBarStyle() const
{
    return Settings::defaultSetting()->night() ? platform::StatusBar::Style::LightContent
                                               : platform::StatusBar::Style::Default;
}
