/*
 * Checks the geometry of a popover as pure functions over PopoverMetrics, with no widget involved.
 * The arrow tip is first clamped away from the sides, then the box is placed above or below it,
 * rows are stacked inside the content and the outline joins box and arrow. The expected numbers
 * rest on the default metrics, so a changed default breaks them.
 */
#include "uikit/PopoverLayout.h"

#include <gtest/gtest.h>

namespace {

const QRectF kTop(0, 0, 320, 480);

TEST(PopoverLayoutTest, ArrowIsClampedClearOfTheSidesAndCorners)
{
    const PopoverMetrics m;
    // reserve = margin 8 + radius 4 + arrow padding 5 = 17
    struct Case
    {
        qreal x, expected;
    };
    // The tip stays the reserve plus a further 12 from either side, so x is held between 29 and
    // 291: 300 becomes 291, 20 becomes 29, and both limits themselves pass unchanged.
    const Case cases[] = {
        {315, 320 - 17 - 12}, // 291
        {300, 291},
        {291, 291},
        {160, 160},
        {29, 29},
        {20, 17 + 12},
        {0, 29},
    };
    for (const Case &c : cases) {
        const QPointF clamped = PopoverLayout::clampArrow(m, QPointF(c.x, 123), kTop);
        EXPECT_EQ(clamped.x(), c.expected) << c.x;
        EXPECT_EQ(clamped.y(), 123) << "y never changes";
    }
}

TEST(PopoverLayoutTest, BoxStaysInsideTheSides)
{
    const PopoverMetrics m;
    // The box is the content plus 10 on each side, 220 wide. Centred on the clamped tip it would
    // run from 181 to 401, so it is pushed back until its right edge is at 312, which puts the
    // left at 92.
    const PopoverPlacement right = PopoverLayout::place(m, QPointF(315, 300), kTop, QSizeF(200, 50));
    EXPECT_EQ(right.arrowPoint, QPointF(291, 300));
    EXPECT_EQ(right.boxFrame.width(), 220);
    EXPECT_LE(right.boxFrame.right(), 320 - 8);
    EXPECT_EQ(right.boxFrame.left(), 320 - 8 - 220);

    const PopoverPlacement left = PopoverLayout::place(m, QPointF(4, 300), kTop, QSizeF(200, 50));
    EXPECT_EQ(left.boxFrame.left(), 8);

    const PopoverPlacement middle = PopoverLayout::place(m, QPointF(160.5, 300), kTop, QSizeF(101, 50));
    // The box is 101 + 20 = 121 wide, so centred on 160.5 it starts at 160.5 - 60.5 = 100.
    EXPECT_EQ(middle.boxFrame.left(), std::floor(160.5 - 121 / 2.0));
    EXPECT_EQ(middle.contentFrame, QRectF(middle.boxFrame.left() + 10, middle.boxFrame.top() + 10, 101, 50));
}

TEST(PopoverLayoutTest, OpensBelowWhenThereIsNoRoomAbove)
{
    const PopoverMetrics m;
    const QSizeF content(100, 60);
    // Room above is judged on the content height without the paddings:
    // below when 0 > y - 60 - 12 - 50.
    const PopoverPlacement nearTop = PopoverLayout::place(m, QPointF(160, 121), kTop, content);
    // 121 - 60 - 12 - 50 is -1, so the box goes below. One point lower, at 122, the sum is 0,
    // which still counts as room above.
    EXPECT_FALSE(nearTop.above);
    EXPECT_EQ(nearTop.boxFrame.top(), 121 + 12);
    EXPECT_EQ(nearTop.boxFrame.height(), 80);

    const PopoverPlacement lower = PopoverLayout::place(m, QPointF(160, 122), kTop, content);
    EXPECT_TRUE(lower.above);
    EXPECT_EQ(lower.boxFrame.bottom(), 122 - 12);
    EXPECT_EQ(lower.boxFrame.top(), 122 - 12 - 80) << "not clamped vertically";

    // An empty list: a box of twice the padding around nothing.
    const PopoverPlacement empty = PopoverLayout::place(m, QPointF(160, 300), kTop, QSizeF(0, 0));
    EXPECT_EQ(empty.boxFrame.size(), QSizeF(20, 20));
}

TEST(PopoverLayoutTest, AnchorIsTheArrowTipAsAFraction)
{
    const PopoverMetrics m;
    // The tip is divided by the size of the top view: 160 / 320 and 240 / 480.
    EXPECT_EQ(PopoverLayout::place(m, QPointF(160, 240), kTop, QSizeF(10, 10)).anchorPoint, QPointF(0.5, 0.5));
    EXPECT_EQ(PopoverLayout::place(m, QPointF(160, 240), QRectF(0, 0, 0, 0), QSizeF(10, 10)).anchorPoint.y(), 240)
        << "a zero divisor leaves the coordinate as it is";
}

TEST(PopoverLayoutTest, RowsStackWithPaddingAndCentre)
{
    const PopoverMetrics m;
    const QList<QSizeF> sizes{{50, 20}, {80, 30}, {60, 10}};
    // The widest row sets the content width of 80, and narrower rows are centred in it: (80 - 50)
    // / 2 = 15. Each row starts 10 under the one before: 0, then 20 + 10 = 30, then 60 + 10 = 70.
    const PopoverRows plain = PopoverLayout::layoutRows(m, sizes, {false, false, true}, std::nullopt, true);
    ASSERT_EQ(plain.frames.size(), 3);
    EXPECT_EQ(plain.frames[0], QRectF(15, 0, 50, 20));
    EXPECT_EQ(plain.frames[1], QRectF(0, 30, 80, 30));
    EXPECT_EQ(plain.frames[2], QRectF(0, 70, 80, 10)) << "a flexible-width row takes the content width";
    EXPECT_EQ(plain.size, QSizeF(80, 80)) << "no padding after the last row";
    EXPECT_FALSE(plain.titleFrame);
    ASSERT_EQ(plain.dividers.size(), 2);
    // A divider lies halfway down the padding, at 20 + 5 = 25, and takes the left edge and width
    // of the row above it.
    EXPECT_EQ(plain.dividers[0], QRectF(15, 25, 50, 0.5));
    EXPECT_EQ(plain.dividers[1], QRectF(0, 65, 80, 0.5));

    // The empty list of flags is allowed and stretches no row. The title's 120 is now the content
    // width, so the first row starts at 60 - 25 = 35.
    const PopoverRows titled = PopoverLayout::layoutRows(m, sizes, {}, QSizeF(120, 20), false);
    EXPECT_EQ(titled.frames[0].top(), 10 + 20 + 10);
    EXPECT_EQ(titled.size.width(), 120) << "the title's width counts";
    EXPECT_EQ(*titled.titleFrame, QRectF(0, 0, 120, 20));
    EXPECT_EQ(titled.frames[0].left(), std::floor(60 - 25.0));
    EXPECT_TRUE(titled.dividers.isEmpty());

    // A title of zero height still puts the first row a padding down.
    const PopoverRows zeroTitle = PopoverLayout::layoutRows(m, sizes, {}, QSizeF(0, 0), false);
    EXPECT_EQ(zeroTitle.frames[0].top(), 10);

    const PopoverRows none = PopoverLayout::layoutRows(m, {}, {}, std::nullopt, true);
    EXPECT_EQ(none.size, QSizeF(0, 0));
}

TEST(PopoverLayoutTest, OutlineCarriesTheArrowOnTheRightEdge)
{
    const PopoverMetrics m;
    const QRectF box(50, 100, 200, 80);
    const QPainterPath below = PopoverLayout::outline(m, box, QPointF(120, 88), false);
    EXPECT_EQ(below.boundingRect().top(), 88);
    EXPECT_EQ(below.boundingRect().bottom(), 180);
    // Seven below the tip the arrow covers its own middle but does not reach 20 to the side, so
    // the second point is outside although it lies within the bounding rectangle.
    EXPECT_TRUE(below.contains(QPointF(120, 95)));
    EXPECT_FALSE(below.contains(QPointF(140, 95)));

    const QPainterPath above = PopoverLayout::outline(m, box, QPointF(120, 192), true);
    EXPECT_EQ(above.boundingRect().top(), 100);
    EXPECT_EQ(above.boundingRect().bottom(), 192);
    EXPECT_TRUE(above.contains(QPointF(120, 185)));

    const QPainterPath band = PopoverLayout::titleBand(m, box, QPointF(120, 88), false, 40);
    // The band ends 40 below the box's top edge, 100 + 40, and takes in the arrow because it sits
    // on that edge.
    EXPECT_EQ(band.boundingRect().bottom(), 140);
    EXPECT_EQ(band.boundingRect().top(), 88);
}

} // namespace
