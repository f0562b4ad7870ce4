/*
 * Checks the functions that turn widgets and the screen into images by painting plain colours and
 * reading single pixels back. Widgets come from solid(), and the sampled points are scaled in the
 * same way as the image under test. The first test draws widgets that are not shown, while the
 * second needs a window really on screen.
 */
#include "uikit/UIImageTddfViews.h"

#include "foundation/Utility.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QWidget *solid(QWidget *parent, const QColor &colour)
{
    auto *widget = new QWidget(parent);
    // Without this a child widget would not paint its Window colour, and the pixel checks would
    // see its parent.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    return widget;
}

TEST(SnapshotUIImageTddfViewsTest, ViewsAtTheScreenScale)
{
    std::unique_ptr<QWidget> view(solid(nullptr, QColor(20, 140, 60)));
    view->resize(40, 30);
    auto *inner = solid(view.get(), QColor(200, 30, 30));
    inner->setGeometry(10, 10, 10, 10);

    const QImage image = UIImageTddf::imageWithView(view.get());
    const qreal scale = Utility::isScreenDoubleScale() ? 2 : 1;
    EXPECT_EQ(image.size(), QSize(40, 30) * scale);
    // The child covers 10 to 19 in both directions, so (2, 2) hits the parent alone and (15, 15)
    // the child. At double scale these become (4, 4) and (30, 30).
    EXPECT_EQ(image.pixelColor(QPoint(2, 2) * scale), QColor(20, 140, 60));
    EXPECT_EQ(image.pixelColor(QPoint(15, 15) * scale), QColor(200, 30, 30)) << "children are drawn";
    EXPECT_TRUE(UIImageTddf::imageWithView(nullptr).isNull());

    // Drawn fully opaque, and the view keeps its own opacity.
    auto *effect = new QGraphicsOpacityEffect(view.get());
    effect->setOpacity(0.3);
    view->setGraphicsEffect(effect);
    // This image is 40 x 30 whatever the screen scale. Had the 0.3 opacity been applied, the pixel
    // would not be the pure colour.
    const QImage opaque = UIImageTddf::imagFromCurrentView(view.get());
    EXPECT_EQ(opaque.size(), QSize(40, 30));
    EXPECT_EQ(opaque.pixelColor(2, 2), QColor(20, 140, 60));
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.3);
}

TEST(SnapshotUIImageTddfViewsTest, ScreenshotHoldsTheShownWindows)
{
    std::unique_ptr<QWidget> window(solid(nullptr, QColor(30, 60, 200)));
    window->setGeometry(QRect(QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(50, 40), QSize(60, 50)));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const QImage shot = UIImageTddf::screenshot();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(shot.size(), screen.size() * shot.devicePixelRatio());
    // Window geometry is in desktop coordinates, so the screen's corner is subtracted before
    // scaling to image pixels.
    const QPoint inside = (window->geometry().center() - screen.topLeft()) * shot.devicePixelRatio();
    EXPECT_EQ(shot.pixelColor(inside), QColor(30, 60, 200));
}

} // namespace
