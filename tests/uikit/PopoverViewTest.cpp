/*
 * Drives PopoverView inside a real window: it is shown at a point, laid out, tapped and dismissed,
 * while a recording delegate notes what it is told. The fixture supplies an active window with one
 * child filling it, which becomes the popover's parent, and turns animations off so that results
 * can be read straight after a call. Dismissal has two steps, telling the delegate and then a
 * deferred deletion, so tests that outlast a popover hold it in a QPointer. The manager test adds
 * the rule that one current popover replaces another.
 */
#include "uikit/CPopoverManager.h"
#include "uikit/PopoverButton.h"
#include "uikit/PopoverView.h"

#include "platform/Animations.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Autoresizing.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A dismissed popover deletes itself on the next turn of the event loop.
bool gone(const QPointer<PopoverView> &popover)
{
    // Deferred deletions are sent explicitly, since processing events at the same loop level does
    // not deliver them. The QPointer turns null once the object is destroyed.
    return test::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return popover.isNull();
    });
}

// Keeps the selected rows in order, repeats included, and counts dismissals, so a test can tell
// one call from two. It must outlive the popovers it is given to.
class RecordingDelegate : public PopoverViewDelegate
{
public:
    void popoverView(PopoverView *, int index) override { mSelected.append(index); }
    void popoverViewDidDismiss(PopoverView *) override { ++mDismissed; }

    QList<int> mSelected;
    int mDismissed = 0;
};

class PopoverViewTest : public testing::Test
{
protected:
    // The window is made active because a popover looks for its parent in the key window, and
    // mScreen is the window's one child so that the last view is known. The assertion waits for
    // exposure before a test goes on to click or take pictures.
    void SetUp() override
    {
        mWindow = std::make_unique<QWidget>();
        mWindow->resize(320, 480);
        mWindow->setAutoFillBackground(true);
        QPalette palette = mWindow->palette();
        palette.setColor(QPalette::Window, QColor(90, 120, 160));
        mWindow->setPalette(palette);
        mScreen = new QWidget(mWindow.get());
        mScreen->setGeometry(mWindow->rect());
        mScreen->show();
        mWindow->show();
        QApplication::setActiveWindow(mWindow.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
    }

    // Destroys the window, and with it mScreen and the popovers inside, while mDelegate still
    // exists. Left to the members' own destruction, mDelegate would go first, as it is declared
    // last.
    void TearDown() override
    {
        mWindow.reset();
        QCoreApplication::processEvents();
    }

    static PopoverButton *button(PopoverView *popover, int index)
    {
        // value() gives null for an index out of range and the cast gives null for a row that is
        // not a PopoverButton, so this suits popovers made from strings.
        return qobject_cast<PopoverButton *>(popover->subviewsArray().value(index));
    }

    // Declared before the window, so it is destroyed after it and animations stay instant while
    // the window goes down.
    platform::ScopedInstantAnimations mInstant;
    std::unique_ptr<QWidget> mWindow;
    QWidget *mScreen = nullptr;
    RecordingDelegate mDelegate;
};

TEST_F(PopoverViewTest, TextRowsGoIntoTheLastViewOfTheKeyWindow)
{
    const QStringList boards{QStringLiteral("社会"), QStringLiteral("娱乐八卦"), QStringLiteral("体育")};
    // At y 60 no content could open above, since 60 - 12 - 50 is already below zero.
    PopoverView *popover = PopoverView::showPopoverAtPoint(QPointF(160, 60), mScreen, boards, &mDelegate);
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->topView(), mScreen);
    EXPECT_EQ(popover->parentWidget(), mScreen);
    EXPECT_EQ(popover->geometry(), mScreen->rect()) << "covers the whole top view";
    EXPECT_FALSE(popover->above()) << "near the top it opens below the point";
    EXPECT_EQ(popover->boxFrame().top(), 60 + 12);
    ASSERT_EQ(popover->subviewsArray().size(), 3);

    // Row 0 is selected from the start, but looks selected only once a
    // selected colour is set.
    EXPECT_EQ(popover->selectedIndex(), 0);
    EXPECT_TRUE(button(popover, 0)->isSelected());
    EXPECT_EQ(button(popover, 0)->currentTitleColor(), PopoverView::textColor());
    // The setter recolours rows that already exist; the unselected row keeps the normal colour.
    popover->setMSelectedTitleColor(QColor(0xA5, 0x4A, 0x00));
    EXPECT_EQ(button(popover, 0)->currentTitleColor(), QColor(0xA5, 0x4A, 0x00));
    EXPECT_EQ(button(popover, 1)->currentTitleColor(), PopoverView::textColor());
    test::saveScreenshot(mWindow.get(), QStringLiteral("popover_text_rows"));
}

TEST_F(PopoverViewTest, TappingARowSelectsItAndTellsTheDelegate)
{
    PopoverView *popover = PopoverView::showPopoverAtPoint(QPointF(160, 60), mScreen, QStringList{"a", "bb", "ccc"},
                                                           &mDelegate);
    ASSERT_NE(popover, nullptr);
    QTest::mouseClick(button(popover, 2), Qt::LeftButton);
    EXPECT_EQ(mDelegate.mSelected, QList<int>({2}));
    EXPECT_EQ(popover->selectedIndex(), 2);
    EXPECT_FALSE(button(popover, 0)->isSelected());
    EXPECT_TRUE(button(popover, 2)->isSelected());

    // The selected row again: the delegate hears again, nothing else changes.
    QTest::mouseClick(button(popover, 2), Qt::LeftButton);
    EXPECT_EQ(mDelegate.mSelected, QList<int>({2, 2}));
    EXPECT_EQ(popover->selectedIndex(), 2);
    EXPECT_FALSE(popover->isDismissing()) << "selecting never dismisses";

    // An index past the last of the three rows is ignored, not clamped to 2.
    popover->setSelectedIndex(7);
    EXPECT_EQ(popover->selectedIndex(), 2) << "no row there";
}

TEST_F(PopoverViewTest, TapsOutsideTheContentDismiss)
{
    struct Case
    {
        const char *name;
        // A function and not a fixed point, because the box and the rows have a position only
        // after the popover has been laid out.
        std::function<QPoint(PopoverView *)> where;
        bool dismisses;
    };
    const Case cases[] = {
        {"elsewhere on the screen", [](PopoverView *) { return QPoint(5, 470); }, true},
        {"the box padding", [](PopoverView *p) { return p->boxFrame().topLeft().toPoint() + QPoint(4, 4); }, true},
        {"the arrow", [](PopoverView *p) { return p->arrowPoint().toPoint() + QPoint(0, 4); }, true},
        {"between rows", [](PopoverView *p) {
             // QRect::bottom() is the last row of pixels inside, so 5 further falls within the
             // padding of 10 between the rows. The result is mapped because the click takes the
             // popover's coordinates.
             const QWidget *row = p->subviewsArray().at(0);
             return p->contentView()->mapTo(p, QPoint(1, row->geometry().bottom() + 5));
         }, false},
    };
    for (const Case &c : cases) {
        RecordingDelegate delegate;
        QPointer<PopoverView> popover = PopoverView::showPopoverAtPoint(QPointF(160, 200), mScreen,
                                                                        QStringList{"a", "b"}, &delegate);
        ASSERT_TRUE(popover);
        // The click goes to the popover itself, which has to work out from the position whether it
        // hit the content. A gap between rows counts as content: it neither dismisses nor selects.
        QTest::mouseClick(popover, Qt::LeftButton, Qt::NoModifier, c.where(popover));
        EXPECT_EQ(delegate.mDismissed, c.dismisses ? 1 : 0) << c.name;
        EXPECT_TRUE(delegate.mSelected.isEmpty()) << c.name;
        if (c.dismisses) {
            EXPECT_TRUE(gone(popover)) << c.name;
        } else {
            // The popover is closed here as well, so it cannot outlive the local delegate or still
            // cover mScreen on the next turn. Without animation the delegate is told before
            // dismiss() returns.
            popover->dismiss(false);
            EXPECT_EQ(delegate.mDismissed, 1);
        }
        QCoreApplication::processEvents();
    }
}

TEST_F(PopoverViewTest, LayoutAtANewPointMovesTheBox)
{
    QPointer<PopoverView> popover = PopoverView::showPopoverAtPoint(QPointF(160, 60), mScreen, QStringList{"a", "b"},
                                                                    &mDelegate);
    ASSERT_TRUE(popover);
    EXPECT_FALSE(popover->above());
    // The new point has room above it, so the box changes sides, and its x of 300 is clamped to
    // 291 as on a first layout.
    popover->layoutAtPoint(QPointF(300, 400), mScreen);
    EXPECT_TRUE(popover->above());
    EXPECT_EQ(popover->arrowPoint(), QPointF(291, 400));
    EXPECT_LE(popover->boxFrame().right(), 312);
    EXPECT_EQ(popover->contentView()->geometry().topLeft(), (popover->boxFrame().topLeft() + QPointF(10, 10)).toPoint());

    // Placed twice, still one tap handler: one tap outside, one dismissal.
    QTest::mouseClick(popover, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(mDelegate.mDismissed, 1);
    EXPECT_TRUE(gone(popover));
}

TEST_F(PopoverViewTest, ViewRowsSelectThroughTheTap)
{
    auto *plain = new QWidget;
    plain->resize(100, 30);
    auto *wide = new QWidget;
    wide->resize(40, 30);
    platform::Autoresizing::setMask(wide, platform::Autoresizing::FlexibleWidth);
    PopoverView *popover = PopoverView::showPopoverAtPoint(QPointF(160, 300), mScreen, QList<QWidget *>{plain, wide},
                                                           &mDelegate);
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->above());
    EXPECT_EQ(wide->width(), 100) << "a flexible-width row is stretched";
    // The plain row sets the width of 100; the height is 30 + 10 + 30.
    EXPECT_EQ(popover->contentView()->size(), QSize(100, 70));

    // The rows are plain widgets without a click signal, so the selection has to come from the
    // popover's own tap handling, which finds the row from the position.
    QTest::mouseClick(wide, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(mDelegate.mSelected, QList<int>({1}));
    EXPECT_EQ(popover->selectedIndex(), 0) << "only text rows carry the selected mark";
    popover->setMSelectedTitleColor(Qt::red);  // no text rows: nothing to recolour
}

TEST_F(PopoverViewTest, TitlesAndTexts)
{
    PopoverView *empty = PopoverView::showPopoverAtPoint(QPointF(160, 300), mScreen, QString(""), QStringList{"x"},
                                                         &mDelegate);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleView(), nullptr) << "a title of zero height makes no title view";
    // Even without a title view the first row starts one padding down, unlike a popover made
    // without a title argument, whose rows start at 0.
    EXPECT_EQ(empty->subviewsArray().at(0)->y(), 10);
    // Closes the first popover so that the screenshot below shows just the titled one.
    empty->dismiss(false);

    PopoverView *titled = PopoverView::showPopoverAtPoint(
        QPointF(160, 420), mScreen, QStringLiteral("提示"),
        QStringLiteral("A longer message that has to wrap over several lines inside the popover box."), &mDelegate);
    ASSERT_NE(titled, nullptr);
    ASSERT_NE(titled->titleView(), nullptr);
    EXPECT_EQ(titled->titleView()->text(), QStringLiteral("提示"));
    // Four margins of 8 are kept free, so the text may be at most 288 wide and has to wrap.
    EXPECT_LE(titled->contentView()->width(), 320 - 4 * 8) << "text wraps within the screen width";
    EXPECT_GT(titled->subviewsArray().at(0)->height(), titled->titleView()->height());
    test::saveScreenshot(mWindow.get(), QStringLiteral("popover_title_text"));
}

TEST_F(PopoverViewTest, PictureRowsAndStatusDisplays)
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(QColor(240, 140, 20));
    PopoverView *popover = PopoverView::showPopoverAtPoint(QPointF(160, 150), mScreen, QStringLiteral("分享到"),
                                                           QStringList{"微博", "邮件"}, QList<QImage>{picture},
                                                           &mDelegate);
    ASSERT_NE(popover, nullptr);
    // Each row: padding, picture, padding, label; the second string has no picture.
    QWidget *withPicture = popover->subviewsArray().at(0);
    QWidget *without = popover->subviewsArray().at(1);
    EXPECT_GE(withPicture->width(), 32);
    // Just the picture's own 32 is missing from the second row; the padding around its place
    // stays.
    EXPECT_EQ(withPicture->height(), without->height() + 32);
    test::saveScreenshot(mWindow.get(), QStringLiteral("popover_picture_rows"));

    popover->showActivityIndicatorWithMessage(QStringLiteral("发送中"));
    EXPECT_EQ(popover->titleView()->text(), QStringLiteral("发送中"));
    EXPECT_FALSE(popover->showDividerRects());
    // The rows are hidden by opacity and stay in subviewsArray(), so that list does not tell
    // whether they can be seen. With instant animations the fade has already reached 0.
    for (QWidget *row : popover->subviewsArray()) {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->opacity(), 0.0) << "rows fade out";
    }
    auto indicators = popover->contentView()->findChildren<platform::ActivityIndicatorView *>();
    ASSERT_EQ(indicators.size(), 1);
    EXPECT_TRUE(indicators.first()->isAnimating());
    popover->hideActivityIndicatorWithMessage(QStringLiteral("完成"));
    // The indicator is removed by a deferred deletion, so it would still be found among the
    // children until these events are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popover->contentView()->findChildren<platform::ActivityIndicatorView *>().isEmpty());

    popover->showSuccess();
    // Direct children only, so that labels inside the picture rows are not searched. The mark is
    // known by its size alone.
    const auto pictures = popover->contentView()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    bool found = false;
    for (QLabel *label : pictures) {
        if (label->size() == QSize(40, 40))
            found = true;
    }
    EXPECT_TRUE(found) << "the success mark at 40 x 40";
    test::saveScreenshot(mWindow.get(), QStringLiteral("popover_status_success"));
}

TEST_F(PopoverViewTest, ManagerDismissesTheOneItReplaces)
{
    RecordingDelegate first, second;
    QPointer<PopoverView> a = PopoverView::showPopoverAtPoint(QPointF(100, 100), mScreen, QStringLiteral("a"), &first);
    QPointer<PopoverView> b = PopoverView::showPopoverAtPoint(QPointF(100, 300), mScreen, QStringLiteral("b"), &second);
    CPopoverManager *manager = CPopoverManager::instance();
    manager->setCurrentPopoverController(a);
    // Setting the current popover again must not dismiss it, hence no call to the delegate so far.
    manager->setCurrentPopoverController(a);
    EXPECT_EQ(first.mDismissed, 0);
    manager->setCurrentPopoverController(b);
    EXPECT_EQ(first.mDismissed, 1);
    EXPECT_EQ(manager->currentPopoverController(), b.data());
    // Null clears the place and dismisses the popover that held it. Both popovers are thus
    // dismissed before their local delegates go out of scope.
    manager->setCurrentPopoverController(nullptr);
    EXPECT_EQ(second.mDismissed, 1);
    EXPECT_EQ(manager->currentPopoverController(), nullptr);
}

TEST(PopoverViewNoWindowTest, NothingToShowIn)
{
    // Uses no fixture, so no window is made here. The assertion makes sure that none is left from
    // another test, as a popover could otherwise find a parent and the null result would not be
    // due.
    ASSERT_EQ(PopoverView::findTopView(), nullptr);
    RecordingDelegate delegate;
    EXPECT_EQ(PopoverView::showPopoverAtPoint(QPointF(10, 10), nullptr, QStringLiteral("x"), &delegate), nullptr);
}

TEST_F(PopoverViewTest, AppearsWithAnAnimation)
{
    // Overrides the fixture's instant mode for this test alone; it is set back at the end.
    platform::Animations::setInstant(false);
    PopoverView *popover = PopoverView::showPopoverAtPoint(QPointF(160, 60), mScreen, QStringList{"a"}, &mDelegate);
    ASSERT_NE(popover, nullptr);
    EXPECT_FALSE(popover->contentView()->isVisible()) << "a picture of it grows first";
    EXPECT_TRUE(test::waitUntil([&] { return popover->contentView()->isVisible(); }, 2000));
    // The popover deletes itself after the animation, so from here on the raw pointer may dangle
    // and the guard is used to wait.
    QPointer<PopoverView> guard = popover;
    popover->dismiss(true);
    // An animated dismissal tells the delegate later, not within the call, unlike dismiss(false).
    // By the time the popover is gone it has been told exactly once.
    EXPECT_EQ(mDelegate.mDismissed, 0);
    EXPECT_TRUE(gone(guard));
    EXPECT_EQ(mDelegate.mDismissed, 1);
    platform::Animations::setInstant(true);
}

} // namespace
