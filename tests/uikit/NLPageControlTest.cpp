/*
 * Checks the page dots of NLPageControl from the arithmetic up to the pixels. The static functions
 * take the bounds and the page count as arguments and are tested without a widget; the later tests
 * then click and draw a control of the same 100 x 20 size, so the same dot positions hold there.
 */
#include "uikit/NLPageControl.h"

#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(PageDotsNLPageControlTest, DotsAreCentredInEightPointCells)
{
    const QRectF bounds(0, 0, 100, 20);
    // Five cells of 8 make 40, so the row starts at (100 - 40) / 2 = 30 and y is (20 - 8) / 2 = 6.
    // A dot fills 6 x 6 at its cell's top left; page 4 lies 4 * 8 further, at 62.
    EXPECT_EQ(NLPageControl::rectForNumberOfPages(bounds, 5, 0), QRectF(30, 6, 6, 6));
    EXPECT_EQ(NLPageControl::rectForNumberOfPages(bounds, 5, 4), QRectF(62, 6, 6, 6));
    EXPECT_EQ(NLPageControl::RectForPointList(bounds, 5), QRectF(30, 6, 40, 8));
    EXPECT_EQ(NLPageControl::rectForNumberOfPages(QRectF(10, 4, 101, 9), 2, 1), QRectF(10 + 42.5 + 8, 4.5, 6, 6))
        << "offset by the bounds' origin, not rounded";
    for (int outside : {-1, 5, 9})
        EXPECT_EQ(NLPageControl::rectForNumberOfPages(bounds, 5, outside), QRectF(0, 0, 0, 0)) << outside;
}

TEST(PageDotsNLPageControlTest, TouchMovesOnePageTowardsIt)
{
    const QRectF bounds(0, 0, 100, 20);
    struct Case
    {
        int current;
        qreal x;
        int expected;
    };
    // Five dots at x 30, 38, 46, 54, 62 (each 6 wide).
    const Case cases[] = {
        {2, 90, 3}, {2, 52.5, 3}, {2, 45, 1}, {2, 5, 1},
        {2, 48, 2},   // on the current dot
        {4, 95, 4},   // right of the last dot
        {0, 2, 0},    // left of the first dot
        {0, 50, 1},
    };
    // The distance does not matter: from page 2, whose dot covers 46 to 52, both 52.5 and 90 lead
    // to 3. At either end the page stays within 0 to 4.
    for (const Case &c : cases)
        EXPECT_EQ(NLPageControl::pageAfterTouch(bounds, 5, c.current, QPointF(c.x, 10)), c.expected)
            << "current " << c.current << " at " << c.x;
}

TEST(PageDotsNLPageControlTest, TapsSendValueChangedEvenWithoutAMove)
{
    NLPageControl control;
    control.resize(100, 20);
    control.setNumberOfPages(5);
    control.setCurrentPage(4);
    QSignalSpy changed(&control, &NLPageControl::valueChanged);

    QTest::mouseClick(&control, Qt::LeftButton, Qt::NoModifier, QPoint(95, 10));
    EXPECT_EQ(control.currentPage(), 4) << "already the last page";
    // The signal reports the tap, not a change of page, so a listener must expect it with the page
    // unchanged.
    EXPECT_EQ(changed.count(), 1);

    QTest::mouseClick(&control, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_EQ(control.currentPage(), 3);
    EXPECT_EQ(changed.count(), 2);
}

// Reads the middle of a dot, away from its smoothed edge. The grabbed image is in device pixels,
// hence the factor: dot 1 of a 100 x 20 control has its centre at (41, 9), which is pixel (82, 18)
// at a ratio of 2.
QColor pixelAtDot(NLPageControl &control, int index)
{
    const QImage image = control.grab().toImage();
    const QPointF centre = control.rectForNumberOfPages(index).center();
    return image.pixelColor(int(centre.x() * image.devicePixelRatio()), int(centre.y() * image.devicePixelRatio()));
}

TEST(PageDotsNLPageControlTest, DrawsTheCurrentDotInItsColour)
{
    QWidget host;
    host.resize(120, 40);
    host.setStyleSheet("background: white;");
    auto *control = new NLPageControl(&host);
    control->setGeometry(10, 10, 100, 20);
    control->setNumberOfPages(5);
    control->setCurrentPage(1);
    control->setMCurrentRoundColor(QColor(230, 60, 20));
    control->setRoundColor(QColor(150, 150, 150));
    host.show();
    EXPECT_EQ(pixelAtDot(*control, 1), QColor(230, 60, 20));
    EXPECT_EQ(pixelAtDot(*control, 0), QColor(150, 150, 150));
    test::saveScreenshot(&host, QStringLiteral("page_dots"));

    // A page outside the range marks no dot.
    control->setCurrentPage(7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pixelAtDot(*control, i), QColor(150, 150, 150)) << i;

    // No pages, no dots.
    control->setNumberOfPages(0);
    QImage empty(control->size(), QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps the host's white background out of the picture, so a
    // pixel that is not transparent can only come from the control's own painting.
    control->render(&empty, QPoint(), QRegion(), QWidget::DrawChildren);
    int painted = 0;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            painted += empty.pixelColor(x, y).alpha() != 0;
    EXPECT_EQ(painted, 0);
}

} // namespace
