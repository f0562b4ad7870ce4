#include "uikit/UIImageTddfViews.h"

#include "foundation/Utility.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

QImage blank(const QSize &size, qreal scale)
{
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

namespace UIImageTddf {

QImage screenshot()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->geometry();
    QImage image = blank(area.size(), Utility::IOSVersion32Late() ? 2.0 : 1.0);
    QPainter painter(&image);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || (window->screen() && window->screen() != screen))
            continue;
        window->render(&painter, window->geometry().topLeft() - area.topLeft(), QRegion(),
                       QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    painter.end();
    return image;
}

QImage imageWithView(QWidget *view)
{
    if (!view || view->size().isEmpty())
        return {};
    QImage image = blank(view->size(), Utility::isScreenDoubleScale() ? 2.0 : 1.0);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QImage imagFromCurrentView(QWidget *view)
{
    if (!view || view->size().isEmpty())
        return {};
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    const qreal oldOpacity = effect ? effect->opacity() : 1.0;
    if (effect)
        effect->setOpacity(1.0);
    QImage image = blank(view->size(), 1.0);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    if (effect)
        effect->setOpacity(oldOpacity);
    return image;
}

} // namespace UIImageTddf
