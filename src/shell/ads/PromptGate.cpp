/*
 * Answers whether something on screen should hold back a prompt, by looking at the live widgets at
 * each call, so no state has to be kept in step.
 */
#include "shell/ads/PromptGate.h"

#include "forum/ui/VTAscView.h"
#include "platform/ui/ProgressHUD.h"

#include <QApplication>
#include <QWidget>

bool PromptGate::interfaceBusy()
{
    if (QApplication::activeModalWidget())
        return true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isVisible())
            continue;
        // findChildren() searches below the window but leaves out the window itself, so a panel
        // that is its own window needs this test.
        if (qobject_cast<VTAscView *>(window) && window->isVisible())
            return true;
        for (VTAscView *panel : window->findChildren<VTAscView *>()) {
            if (panel->isVisible())
                return true;
        }
        for (platform::ProgressHUD *hud : window->findChildren<platform::ProgressHUD *>()) {
            if (hud->isShowing())
                return true;
        }
    }
    return false;
}
