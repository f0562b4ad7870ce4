/*
 * Checks the slider strip that stands beside a long page: where its thumb sits for a given content
 * height and offset, and which page offsets come out when the thumb is touched. StripFixture feeds
 * a strip its sizes and offset, and RecordingScroller takes the place of the page and keeps what
 * the strip sends back. Touches go in with explicit positions and times in seconds, so hold
 * durations need no real waiting. The final test is separate and checks that a horizontal scroll
 * view hands a tap to its parent widget.
 */
#include "uikit/TouchScrollView.h"
#include "uikit/VTScrollTarget.h"
#include "uikit/VTSlider.h"
#include "uikit/VTWebScrollView.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Keeps each offset in order and does not scroll anything, so tests can check the last position,
// the number of calls, or that there were none.
class RecordingScroller : public VTScrollTarget
{
public:
    void setContentOffset(const QPointF &offset) override { offsets.append(offset); }
    QList<QPointF> offsets;
};

// A strip of 40 x 460 points (track 450) over a page 460 points high.
struct StripFixture
{
    // Sizes go in before the offset, and the visibility is worked out last from all of them. None
    // of these calls reports to the scroller, so its list stays empty until a touch moves the
    // page.
    explicit StripFixture(qreal contentHeight, qreal offset = 0)
    {
        strip.resize(40, 460);
        strip.setOriginalHeight(460);
        strip.setScrollView(&scroller);
        strip.setContentSize(QSizeF(375, contentHeight));
        strip.setContentOffset(QPointF(0, offset));
        // The result is stored because calcNeedShowSlider depends on the thumb length of the call
        // before: asking again for the same state may give a different answer.
        shows = strip.calcNeedShowSlider();
    }
    VTWebScrollView strip;
    RecordingScroller scroller;
    bool shows = false;
};

struct GeometryCase
{
    qreal content;
    qreal offset;
    qreal length;
    qreal top;
};

} // namespace

// Length is 460 x 450 / content, at least 60. Top is 5 plus the scrolled share of the free track:
// at offset 460 of 920 the page is at its end, so 5 + (450 - 225) = 230. The 461 case is the
// shortest page that still gets a thumb.
TEST(ReaderSliderGeometry, ThumbLengthAndTopFollowThePage)
{
    const GeometryCase cases[] = {
        {4600, 0, 60, 5},           // 460 x 450 / 4600 = 45, raised to 60
        {4600, 4140, 60, 395},      // the end of the page
        {920, 0, 225, 5},           // half the page in view
        {920, 460, 225, 230},
        {461, 0, 460.0 * 450 / 461, 5},
    };
    for (const GeometryCase &c : cases) {
        StripFixture f(c.content, c.offset);
        SCOPED_TRACE(QStringLiteral("content %1 offset %2").arg(c.content).arg(c.offset).toStdString());
        EXPECT_TRUE(f.shows);
        EXPECT_DOUBLE_EQ(f.strip.trackLength(), 450);
        EXPECT_NEAR(f.strip.sliderLength(), c.length, 1e-9);
        EXPECT_NEAR(f.strip.sliderTop(), c.top, 1e-9);
        EXPECT_NEAR(f.strip.sliderFrame().height(), c.length, 1e-9);
        EXPECT_DOUBLE_EQ(f.strip.sliderFrame().width(), VTWebScrollView::kSliderWidth);
        EXPECT_TRUE(f.strip.slider()->drawSlider());
    }
}

TEST(ReaderSliderGeometry, HiddenWithoutAPageToScroll)
{
    StripFixture empty(0);
    EXPECT_FALSE(empty.shows);
    EXPECT_FALSE(empty.strip.slider()->drawSlider());

    // A page exactly as high as the strip has nothing to scroll, so the limit is strict: 460 hides
    // the thumb and 461 shows it.
    StripFixture shortPage(460);
    EXPECT_FALSE(shortPage.shows);
}

// At 4600 the length stays 60 during the pull, so the thumb is hidden. With 920 it becomes 225,
// and that change alone is enough to show it at the same offset of -30.
TEST(ReaderSliderGeometry, PullPastTheTopHidesTheThumbUnlessItsLengthChanged)
{
    StripFixture f(4600, 0);
    f.strip.setContentOffset(QPointF(0, -30));
    EXPECT_FALSE(f.strip.calcNeedShowSlider());

    // The same pull with a new content height changes the thumb's length.
    f.strip.setContentSize(QSizeF(375, 920));
    EXPECT_TRUE(f.strip.calcNeedShowSlider());
}

TEST(ReaderSliderGeometry, ThumbSideInTheStrip)
{
    VTWebScrollView strip;
    strip.resize(40, 460);
    EXPECT_DOUBLE_EQ(strip.sliderFrame().x(), 0);
    strip.setMSliderPositon(1);
    // The thumb is 16 wide in a strip of 40: position 1 puts it at the right edge, 40 - 16 = 24,
    // and position 2 in the middle, 24 / 2 = 12.
    EXPECT_DOUBLE_EQ(strip.sliderFrame().x(), 24);
    strip.setMSliderPositon(2);
    EXPECT_DOUBLE_EQ(strip.sliderFrame().x(), 12);
    strip.setMSliderPositon(0);
    EXPECT_DOUBLE_EQ(strip.sliderFrame().x(), 0);
}

TEST(ReaderSliderTouches, DraggingTheThumbMovesThePage)
{
    StripFixture f(4600, 0);
    f.strip.touchesBegan(QPointF(8, 30), 1.0);
    f.strip.touchesMoved(QPointF(8, 80), 1.1);
    f.strip.touchesMoved(QPointF(8, 130), 1.2);
    f.strip.touchesEnded(QPointF(8, 130), 1.3);

    EXPECT_DOUBLE_EQ(f.strip.sliderFrame().y(), 105);
    ASSERT_FALSE(f.scroller.offsets.isEmpty());
    // The thumb can travel 450 - 60 = 390 while the page travels 4600 - 460 = 4140. A drag of 100
    // points therefore moves the page by about 1061.5.
    EXPECT_NEAR(f.scroller.offsets.last().y(), 100.0 * 4140 / 390, 1e-9);
    EXPECT_DOUBLE_EQ(f.scroller.offsets.last().x(), 0);
}

TEST(ReaderSliderTouches, DragStopsInsideTheStripAndThePageStaysInRange)
{
    StripFixture f(4600, 0);
    f.strip.touchesBegan(QPointF(8, 30), 1.0);
    f.strip.touchesMoved(QPointF(8, 2000), 1.1);
    // The thumb's bottom stops at 455, 5 points short of the strip's end, and the page stops at
    // its last offset of 4140 however far the finger goes.
    EXPECT_DOUBLE_EQ(f.strip.sliderFrame().bottom(), 455);
    EXPECT_DOUBLE_EQ(f.scroller.offsets.last().y(), 4140);

    // The same touch then runs far past the other end, so the clamp must not end the drag or keep
    // the thumb stuck at the bottom.
    f.strip.touchesMoved(QPointF(8, -3000), 1.2);
    EXPECT_DOUBLE_EQ(f.strip.sliderFrame().top(), 5);
    EXPECT_DOUBLE_EQ(f.scroller.offsets.last().y(), 0);
    f.strip.touchesEnded(QPointF(8, -3000), 1.3);
}

TEST(ReaderSliderTouches, ATouchAwayFromTheThumbDoesNotDrag)
{
    StripFixture f(4600, 0);
    // The thumb spans 5..65; its band reaches 20 points further.
    f.strip.touchesBegan(QPointF(8, 200), 1.0);
    f.strip.touchesMoved(QPointF(8, 260), 1.1);
    EXPECT_DOUBLE_EQ(f.strip.sliderFrame().y(), 5);
    EXPECT_TRUE(f.scroller.offsets.isEmpty());
}

TEST(ReaderSliderTouches, HoldingStillForMoreThanHalfASecondJumps)
{
    struct Case
    {
        double held;
        qreal drift;
        bool jumps;
    };
    // The hold must be longer than 0.5 s, and a drift of 5 points is still accepted while 6 is
    // not. Both 10.0 and 0.5 are exact in binary, so the first case really tests the boundary.
    const Case cases[] = {{0.5, 0, false}, {0.51, 0, true}, {2.0, 5, true}, {2.0, 6, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("held %1 drift %2").arg(c.held).arg(c.drift).toStdString());
        StripFixture f(4600, 0);
        f.strip.touchesBegan(QPointF(8, 300), 10.0);
        f.strip.touchesEnded(QPointF(8, 300 + c.drift), 10.0 + c.held);
        if (c.jumps) {
            EXPECT_DOUBLE_EQ(f.strip.sliderFrame().center().y(), 300 + c.drift);
            ASSERT_EQ(f.scroller.offsets.size(), 1);
            // The thumb is centred on the release point, so its top is 300 - 30 = 270 plus the
            // drift. Without drift the page goes to 265 x 4140 / 390, about 2813.1, in a single
            // call.
            EXPECT_NEAR(f.scroller.offsets.last().y(), (270 + c.drift - 5) * 4140 / 390, 1e-9);
        } else {
            EXPECT_DOUBLE_EQ(f.strip.sliderFrame().y(), 5);
            EXPECT_TRUE(f.scroller.offsets.isEmpty());
        }
    }
}

TEST(ReaderSliderTouches, MouseDrivesTheTouches)
{
    StripFixture f(4600, 0);
    auto send = [&](QEvent::Type type, QPointF pos, Qt::MouseButtons buttons, quint64 ms) {
        // The buttons argument is the state after the event, hence NoButton for the release.
        // Timestamps are in milliseconds, and sendEvent delivers at once, so the geometry can be
        // checked right after the last call.
        QMouseEvent event(type, pos, f.strip.mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(ms);
        QCoreApplication::sendEvent(&f.strip, &event);
    };
    send(QEvent::MouseButtonPress, QPointF(8, 30), Qt::LeftButton, 1000);
    send(QEvent::MouseMove, QPointF(8, 130), Qt::LeftButton, 1100);
    send(QEvent::MouseButtonRelease, QPointF(8, 130), Qt::NoButton, 1200);
    EXPECT_DOUBLE_EQ(f.strip.sliderFrame().y(), 105);
    EXPECT_FALSE(f.scroller.offsets.isEmpty());
}

namespace {

// Counts the events that reach it and does not call the base handlers, so they stay accepted here
// and go no further up.
class PressRecorder : public QWidget
{
public:
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

} // namespace

TEST(ReaderTouchScrollView, PassesTapsToTheViewHoldingIt)
{
    PressRecorder holder;
    holder.resize(300, 100);
    auto *strip = new TouchScrollView(&holder);
    strip->setGeometry(0, 0, 300, 100);
    // The content is three times as wide as the view, so the strip could scroll and still has to
    // let a tap through. It also covers the holder completely, so nothing can reach the holder
    // except by way of the strip.
    strip->setContentSize(QSizeF(900, 100));
    holder.show();
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(holder.presses, 1);
    EXPECT_EQ(holder.releases, 1);
}
