/*
 * Sends mouse and key input to real widgets and checks which recognizer, button or table answers
 * it. The first group covers touches: where a swipe may begin, what counts as one, and who gets
 * the rest of a touch once it is recognized. The second covers going back by keys and the mouse's
 * back button, where one gesture, the one in front, answers. Results are kept in counters, so an
 * input answered twice fails just like one that is not answered.
 */
#include "UiTestSupport.h"

#include "platform/Animations.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A screen with a swipe to the right on it. The recognizer counts its swipes and notes the start
// points it was asked about.
class UiGestureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mScreen.resize(375, 600);
        mSwipe = new SwipeGestureRecognizer(&mScreen, SwipeGestureRecognizer::Direction::Right,
                                            [this](GestureRecognizer *) { ++mSwipes; });
        // The back swipe's test: it begins only near the left edge.
        mSwipe->setShouldBegin([this](QPointF start) {
            mStarts.append(start);
            return start.x() <= 100;
        });
        mScreen.show();
    }

    ScopedInstantAnimations mInstant;
    QWidget mScreen;
    SwipeGestureRecognizer *mSwipe = nullptr;
    int mSwipes = 0;
    QList<QPointF> mStarts;
};

TEST_F(UiGestureTest, BackSwipeBeginsOnlyNearTheLeftEdge)
{
    struct Case
    {
        int startX;
        bool recognized;
    };
    // Tries both sides of the limit: 100 is still accepted and 101 is not. The drags have the same
    // length and slope, so nothing but the start can make the difference.
    const Case cases[] = {{0, true}, {60, true}, {100, true}, {101, false}, {250, false}};
    for (const Case &c : cases) {
        mSwipes = 0;
        mStarts.clear();
        uitest::drag(&mScreen, QPoint(c.startX, 300), QPoint(c.startX + 120, 305), 6, 16);
        EXPECT_EQ(mSwipes, c.recognized ? 1 : 0) << "start x " << c.startX;
        // The question is put once for a touch, with the point where it was pressed, not where the
        // movement was first noticed.
        ASSERT_EQ(mStarts.size(), 1) << "start x " << c.startX;
        EXPECT_EQ(mStarts.first(), QPointF(c.startX, 300));
    }
}

TEST_F(UiGestureTest, SwipeNeedsAQuickStraightMoveTheRightWay)
{
    struct Case
    {
        const char *what;
        QPoint to;
        int msPerStep;
        bool recognized;
    };
    // They start at x = 10, inside the allowed strip, and a failing case breaks one condition: 30
    // points across is too short, 50 across against 150 down is too steep, and the slow one goes
    // as far as the first but takes 250 ms a step, not 16.
    const Case cases[] = {
        {"quick and straight", QPoint(130, 310), 16, true},
        {"too short", QPoint(40, 300), 16, false},
        {"leftwards", QPoint(-100, 300), 16, false},
        {"mostly down", QPoint(60, 450), 16, false},
        {"too slow", QPoint(130, 300), 250, false},
    };
    for (const Case &c : cases) {
        mSwipes = 0;
        uitest::drag(&mScreen, QPoint(10, 300), c.to, 6, c.msPerStep);
        EXPECT_EQ(mSwipes, c.recognized ? 1 : 0) << c.what;
    }
}

TEST_F(UiGestureTest, RecognizedSwipeKeepsTheButtonUnderItFromClicking)
{
    auto *button = new QPushButton(QStringLiteral("按钮"), &mScreen);
    button->setGeometry(0, 280, 120, 40);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&]() { ++clicks; });
    // The drag starts and ends inside the button, which reaches to x = 120. A button left to
    // itself would take that for a click, so the count of 0 shows that the touch was taken from
    // it.
    uitest::drag(&mScreen, QPoint(10, 300), QPoint(115, 302), 6, 16);
    EXPECT_EQ(mSwipes, 1);
    EXPECT_EQ(clicks, 0);
    // The press did reach the button before the swipe was recognized, so it also has to be
    // released from its pressed look.
    EXPECT_FALSE(button->isDown());
    // A plain click still works.
    uitest::tap(&mScreen, QPoint(20, 300));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiGestureTest, TapThatDoesNotCancelTouchesLeavesTheButtonWorking)
{
    auto *button = new QPushButton(QStringLiteral("按钮"), &mScreen);
    button->setGeometry(150, 100, 100, 40);
    button->show();
    int clicks = 0;
    int taps = 0;
    QObject::connect(button, &QPushButton::clicked, [&]() { ++clicks; });
    auto *tap = new TapGestureRecognizer(&mScreen, [&](GestureRecognizer *) { ++taps; });

    // Two ways to share a touch: here the tap is counted and the button clicks as well; with the
    // setting on, the tap is counted and the click is kept from the button, so its count stays at
    // 1.
    tap->setCancelsTouchesInView(false);
    uitest::tap(&mScreen, QPoint(200, 120));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(clicks, 1);

    tap->setCancelsTouchesInView(true);
    uitest::tap(&mScreen, QPoint(200, 120));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(clicks, 1);

    // Moving away is no tap.
    uitest::drag(&mScreen, QPoint(300, 400), QPoint(300, 440), 4, 16);
    EXPECT_EQ(taps, 2);
}

// Thirty plain rows for the table, with counts of the selections and drags it reports.
class Rows : public TableViewDataSource, public TableViewDelegate
{
public:
    int numberOfRows(TableView *, int) override { return 30; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &) override
    {
        // Null until a cell can be used again, hence the new one with the same identifier, under
        // which it can be found later.
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("Row"));
        return cell ? cell : new TableViewCell(TableViewCell::Style::Default, QStringLiteral("Row"));
    }
    void didSelectRow(TableView *, const IndexPath &) override { ++mSelections; }
    void scrollViewWillBeginDragging(ScrollView *) override { ++mDrags; }
    int mSelections = 0;
    int mDrags = 0;
};

TEST_F(UiGestureTest, SwipeOverATableWinsSidewaysAndTheTableWinsUpAndDown)
{
    Rows rows;
    auto *table = new TableView(&mScreen);
    table->setGeometry(0, 0, 375, 600);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->show();
    table->reloadData();

    // 120 points across and 4 down: the swipe wins, and the table neither scrolls nor selects.
    uitest::drag(&mScreen, QPoint(20, 100), QPoint(140, 104), 6, 16);
    EXPECT_EQ(mSwipes, 1);
    EXPECT_EQ(rows.mDrags, 0);
    EXPECT_EQ(rows.mSelections, 0);
    // A row the touch had landed on must not stay lit after the swipe has taken the touch over.
    EXPECT_FALSE(table->cellForRow({0, 2})->isHighlighted());

    // 10 points across and 150 up: now the table drags and the swipe's count does not move,
    // although the start lies in its strip.
    uitest::drag(&mScreen, QPoint(20, 300), QPoint(30, 150), 6, 16);
    EXPECT_EQ(mSwipes, 1);
    EXPECT_EQ(rows.mDrags, 1);
    EXPECT_EQ(rows.mSelections, 0);

    // A plain tap still selects, so the table is not left stuck by the touch it lost before.
    uitest::tap(&mScreen, QPoint(200, 100));
    EXPECT_EQ(rows.mSelections, 1);
    // The table belongs to the fixture's screen and outlives the rows, which end with this
    // function. It must not keep pointers to them.
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}

} // namespace

TEST(UiBackKeys, TheBackGestureInFrontAnswersEscapeAltLeftAndTheMouseBackButton)
{
    ScopedInstantAnimations instant;
    // Two screens stacked in one window, each with a back swipe; the upper
    // one covers the lower.
    QWidget window;
    window.resize(375, 600);
    QWidget below(&window);
    below.setGeometry(window.rect());
    // Made after the lower screen, so it lies over it: later siblings are stacked on top.
    QWidget above(&window);
    above.setGeometry(window.rect());
    auto *field = new QLineEdit(&above);
    field->setGeometry(10, 10, 200, 30);
    int belowBacks = 0;
    int aboveBacks = 0;
    auto *belowSwipe = new SwipeGestureRecognizer(&below, SwipeGestureRecognizer::Direction::Right,
                                                  [&](GestureRecognizer *) { ++belowBacks; });
    belowSwipe->setBackGesture(true);
    auto *aboveSwipe = new SwipeGestureRecognizer(&above, SwipeGestureRecognizer::Direction::Right,
                                                  [&](GestureRecognizer *) { ++aboveBacks; });
    aboveSwipe->setBackGesture(true);
    window.show();

    // An input and whether it should go back. With a modifier the keys differ: Alt is part of the
    // Left shortcut, while Shift makes Escape something else.
    struct Input
    {
        const char *name;
        std::function<void()> send;
        bool goesBack;
    };
    const Input inputs[] = {
        {"Escape", [&] { QTest::keyClick(&above, Qt::Key_Escape); }, true},
        {"Alt+Left", [&] { QTest::keyClick(&above, Qt::Key_Left, Qt::AltModifier); }, true},
        {"mouse back button", [&] { QTest::mouseClick(&above, Qt::BackButton, {}, QPoint(200, 300)); }, true},
        {"mouse back button over a field", [&] { QTest::mouseClick(field, Qt::BackButton, {}, QPoint(5, 5)); }, true},
        {"Shift+Escape", [&] { QTest::keyClick(&above, Qt::Key_Escape, Qt::ShiftModifier); }, false},
        {"Escape in a text field",
         [&] {
             // Both keys mean something to a text field, so with the focus in it neither goes
             // back. The focus is dropped afterwards, so that it does not decide where later keys
             // go.
             field->setFocus();
             QTest::keyClick(field, Qt::Key_Escape);
             QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
             field->clearFocus();
         },
         false},
    };
    for (const Input &input : inputs) {
        SCOPED_TRACE(input.name);
        aboveBacks = 0;
        input.send();
        EXPECT_EQ(aboveBacks, input.goesBack ? 1 : 0);
        // This count is not set back between inputs, so it covers all those sent so far.
        EXPECT_EQ(belowBacks, 0) << "the covered screen stays";
    }

    // Once the upper screen goes, the lower one is in front.
    above.hide();
    // Sent to the window and not to a screen: the gesture is found by what is visible in front,
    // and hiding the upper screen is enough to change that.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(belowBacks, 1);
    // A swipe that is not a back gesture, or a disabled one, is not touched.
    belowSwipe->setBackGesture(false);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(belowBacks, 1);
}

// The mouse's back button: a click that goes back reaches the widget under
// it neither pressed nor released (a web page goes back in its own history
// on the release); one that finds no back gesture reaches it whole.
TEST(UiBackKeys, TheBackButtonsClickThatGoesBackIsTakenWhole)
{
    // Notes the mouse events that get as far as the widget. The handlers do not call the base
    // class, so the events stay accepted and go no further to the parent.
    class Recorder : public QWidget
    {
    public:
        QList<QEvent::Type> seen;

    protected:
        void mousePressEvent(QMouseEvent *event) override { seen << event->type(); }
        void mouseDoubleClickEvent(QMouseEvent *event) override { seen << event->type(); }
        void mouseReleaseEvent(QMouseEvent *event) override { seen << event->type(); }
    };
    QWidget window;
    window.resize(375, 600);
    auto *screen = new Recorder;
    screen->setParent(&window);
    screen->setGeometry(window.rect());
    int backs = 0;
    auto *swipe = new SwipeGestureRecognizer(screen, SwipeGestureRecognizer::Direction::Right,
                                             [&](GestureRecognizer *) { ++backs; });
    swipe->setBackGesture(true);
    window.show();

    QTest::mouseClick(screen, Qt::BackButton, {}, QPoint(200, 300));
    EXPECT_EQ(backs, 1);
    // The release has to be held back along with the press: a widget that acts on releases would
    // otherwise go back a second time.
    EXPECT_TRUE(screen->seen.isEmpty());
    // A second click soon after, as the window gives it: a press, a double
    // click, a release. One more back, nothing of it for the widget.
    QTest::mousePress(screen, Qt::BackButton, {}, QPoint(200, 300));
    // Sent by hand, to put the double click between a press and a release of the same button.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(200, 300), screen->mapToGlobal(QPointF(200, 300)),
                            Qt::BackButton, Qt::BackButton, Qt::NoModifier);
    QApplication::sendEvent(screen, &doubleClick);
    QTest::mouseRelease(screen, Qt::BackButton, {}, QPoint(200, 300));
    // The press has already gone back for this click, so the double click is swallowed without
    // counting again: 2, not 3.
    EXPECT_EQ(backs, 2);
    EXPECT_TRUE(screen->seen.isEmpty());

    swipe->setBackGesture(false);
    QTest::mouseClick(screen, Qt::BackButton, {}, QPoint(200, 300));
    EXPECT_EQ(backs, 2);
    // The opposite case shows that the recorder works: with no back gesture to answer, both halves
    // of the click arrive, in order.
    EXPECT_EQ(screen->seen, (QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
}

TEST(UiBackKeys, APopUpInsideTheScreenInFrontGoesBackFirst)
{
    ScopedInstantAnimations instant;
    // Whichever of the two was made first.
    for (const bool popUpFirst : {false, true}) {
        // Both orders are tried because the answer must come from which widget is in front, not
        // from which recognizer was registered first.
        SCOPED_TRACE(popUpFirst ? "pop-up made first" : "screen's swipe made first");
        QWidget window;
        window.resize(375, 600);
        QWidget screen(&window);
        screen.setGeometry(window.rect());
        int screenBacks = 0;
        int popUpBacks = 0;
        QWidget *popUp = nullptr;
        const auto makePopUp = [&] {
            // Over the bottom of the screen, clear of its centre; its way back
            // is a plain recognizer, which takes no touch.
            popUp = new QWidget(&screen);
            // Covers y from 400 to 549, while the screen's centre is at about 300. Looking at what
            // lies at the centre would miss the pop-up, so it has to be found as something inside
            // the screen.
            popUp->setGeometry(20, 400, 320, 150);
            auto *back = new GestureRecognizer(popUp);
            back->setBackGesture(true);
            back->setAction([&](GestureRecognizer *) {
                ++popUpBacks;
                // Hiding takes the pop-up out of the choice, which is what lets the second Escape
                // reach the screen.
                popUp->hide();
            });
        };
        if (popUpFirst)
            makePopUp();
        auto *swipe = new SwipeGestureRecognizer(&screen, SwipeGestureRecognizer::Direction::Right,
                                                 [&](GestureRecognizer *) { ++screenBacks; });
        swipe->setBackGesture(true);
        if (!popUpFirst)
            makePopUp();
        window.show();

        // One Escape takes one step back: the pop-up closes and the screen stays.
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_EQ(popUpBacks, 1);
        EXPECT_EQ(screenBacks, 0);
        // The pop-up gone, the screen goes back.
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_EQ(popUpBacks, 1);
        EXPECT_EQ(screenBacks, 1);
        // A drag that starts on the pop-up is the screen's swipe: the
        // pop-up's way back takes no touch.
        popUp->show();
        // The point (10, 50) in the pop-up is (30, 450) on the screen, and the move goes 190
        // points to the right.
        QTest::mousePress(popUp, Qt::LeftButton, {}, QPoint(10, 50));
        QTest::mouseMove(popUp, QPoint(200, 50), 50);
        QTest::mouseRelease(popUp, Qt::LeftButton, {}, QPoint(200, 50), 50);
        EXPECT_EQ(popUpBacks, 1);
        // One from the second Escape and one from this drag. The pop-up is visible again but keeps
        // its count of 1.
        EXPECT_EQ(screenBacks, 2);
    }
}
