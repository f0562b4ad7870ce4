/*
 * Gives custom top bars and a navigation controller's bar the same themed look. The view reads the
 * settings at each paint, while applyLook sets the colours once and has to be called again after a
 * theme change.
 */
#include "uikit/NavigationView.h"

#include "forum/model/Settings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"

#include <QPainter>

NavigationView::NavigationView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationView"));
}

void NavigationView::paintEvent(QPaintEvent *)
{
    const Settings *settings = Settings::defaultSetting();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF r = rect();
    painter.fillRect(r, settings->backgroundColor());
    painter.setPen(QPen(settings->navLine(), 0)); // a hairline
    // The bottom edge, on the last row.
    painter.drawLine(QPointF(0, r.height() - 0.5), QPointF(r.width(), r.height() - 0.5));
}

void NavigationView::applyLook(platform::NavigationBar *bar)
{
    if (!bar)
        return;
    const Settings *settings = Settings::defaultSetting();
    bar->setBarTintColor(settings->backgroundColor());
    bar->setTitleTextAttributes(settings->frontColor(), platform::View::systemFont(17));
    bar->setShadowHidden(true);
}
