/*
 * Checks when View::afterNextPaint() makes its call: after the pending paint of a visible widget,
 * on a later turn for a hidden one, and not at all once the owner or the widget is gone. Widgets
 * that count their own paints give the tests something to compare the moment of the call with.
 */
#include "platform/ui/View.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A window whose child counts its paints.
class PaintCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

// The window is a counter too, so its own paints can be followed after the child is deleted. The
// child belongs to the window as its Qt parent.
struct ShownWindow
{
    ShownWindow()
    {
        window.resize(200, 120);
        child = new PaintCounter(&window);
        child->setGeometry(10, 10, 100, 50);
        window.show();
    }

    PaintCounter window;
    PaintCounter *child = nullptr;
};


TEST(AfterNextPaint, TheCallRunsOnlyAfterWhatWasPendingIsPainted)
{
    // Both ways a window paints: its first expose, and an update while shown.
    for (const bool exposed : {false, true}) {
        SCOPED_TRACE(exposed ? "update of a shown window" : "first expose");
        ShownWindow shown;
        if (exposed) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
            ASSERT_TRUE(test::waitUntil([&] { return shown.child->paints > 0; }));
        }
        // Taken after the window has settled: 0 for the first expose, at least 1 for a window
        // already shown. The call must see a higher number.
        const int before = shown.child->paints;
        shown.child->update();
        // No paint count is negative, so -1 means that the call has not been made yet.
        int paintsWhenCalled = -1;
        QObject owner;
        platform::View::afterNextPaint(shown.child, &owner, [&] { paintsWhenCalled = shown.child->paints; });
        EXPECT_EQ(paintsWhenCalled, -1) << "ran before any paint";
        ASSERT_TRUE(test::waitUntil([&] { return paintsWhenCalled >= 0; }));
        EXPECT_GT(paintsWhenCalled, before);
    }
}

TEST(AfterNextPaint, AWidgetOffScreenRunsItOnTheNextTurn)
{
    // It is never shown, so no paint will come and waiting for one would hold the call back
    // forever.
    QWidget hidden;
    bool called = false;
    QObject owner;
    platform::View::afterNextPaint(&hidden, &owner, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(test::waitUntil([&] { return called; }, 1000));
}

TEST(AfterNextPaint, NothingRunsWhenTheOwnerOrTheWidgetIsGoneFirst)
{
    for (const bool ownerGoes : {true, false}) {
        SCOPED_TRACE(ownerGoes ? "owner gone" : "widget gone");
        auto shown = std::make_unique<ShownWindow>();
        auto owner = std::make_unique<QObject>();
        bool called = false;
        platform::View::afterNextPaint(shown->child, owner.get(), [&] { called = true; });
        if (ownerGoes)
            owner.reset();
        else
            delete shown->child;
        // The window's paints are counted, since the child may be gone. Once the window has
        // painted and one more turn has passed, a call still to come would have been made.
        const int before = shown->window.paints;
        shown->window.update();
        ASSERT_TRUE(test::waitUntil([&] { return shown->window.paints > before; }));
        ASSERT_TRUE(test::nextTurnPassed());
        EXPECT_FALSE(called);
    }
}

} // namespace
