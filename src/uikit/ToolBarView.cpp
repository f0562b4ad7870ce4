#include "uikit/ToolBarView.h"

#include "forum/model/Settings.h"

#include <QPainter>

ToolBarView::ToolBarView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toolBarView"));
}

void ToolBarView::paintEvent(QPaintEvent *)
{
    const Settings *settings = Settings::defaultSetting();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF r = rect();
    painter.fillRect(r, settings->backgroundColor());
    painter.setPen(QPen(settings->navLine(), 0)); // a hairline
    painter.drawLine(QPointF(0, 0.5), QPointF(r.width(), 0.5));
}
