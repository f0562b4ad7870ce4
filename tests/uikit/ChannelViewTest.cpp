/*
 * Checks the channel strip, its scrolling bar, the title button and the segment bar by exact
 * coordinates, colours and calls. A strip with fixed title widths takes the place of font
 * measuring, so item rects, tap points and the underline can be worked out by hand. Strips are
 * children of the fixture's host widget. Taps on them come back as delegate calls, which a
 * recorder logs together with the selection at that moment. The last test draws the bars in day
 * and night colours and saves a picture of each round.
 */
#include "UikitScreenFixture.h"
#include "platform/ui/UiTestSupport.h"

#include "foundation/UIColorEx.h"
#include "platform/ui/View.h"
#include "uikit/ChannelDelegate.h"
#include "uikit/ChannelScrollView.h"
#include "uikit/ChannelView.h"
#include "uikit/NavigtionTitleButton.h"
#include "uikit/SegmentView.h"

#include <QHash>

namespace {

// A strip whose titles have fixed widths, so that layouts are exact.
class FixedWidthChannelView : public ChannelView
{
public:
    explicit FixedWidthChannelView(QWidget *parent) : ChannelView(parent) {}
    QHash<QString, qreal> mWidths{{QStringLiteral("全部"), 40}, {QStringLiteral("精华"), 50}, {QStringLiteral("投票"), 60}};

protected:
    // A title missing from mWidths measures 30 wide; the height is 18 whatever the text.
    QSizeF titleSize(const QString &title) const override { return QSizeF(mWidths.value(title, 30), 18); }
};

// Reads the selection from the view during the call, so an entry proves the order: "will 2
// (selected 0)" can only be written before the strip changes its index, "did 2 (selected 2)" only
// after.
class RecordingChannelDelegate : public ChannelDelegate
{
public:
    void willSelectChannel(ChannelView *view, int index) override
    {
        mLog.append(QStringLiteral("will %1 (selected %2)").arg(index).arg(view->selectedItem()));
    }
    void didSelecteChannel(ChannelView *view, int index) override
    {
        mLog.append(QStringLiteral("did %1 (selected %2)").arg(index).arg(view->selectedItem()));
    }
    QStringList mLog;
};

const QStringList kTitles{QStringLiteral("全部"), QStringLiteral("精华"), QStringLiteral("投票")};

class UikitChannelTest : public uikittest::ScreenFixture
{
protected:
    // The host owns the strip, so tests do not delete it. The strip can come back wider than asked
    // for: 150 becomes 230.
    FixedWidthChannelView *makeStrip(int width)
    {
        mHost.resize(400, 100);
        auto *strip = new FixedWidthChannelView(&mHost);
        strip->setGeometry(0, 0, width, 40);
        strip->setItems(kTitles);
        return strip;
    }

    QWidget mHost;
};

TEST_F(UikitChannelTest, TitlesAreCentredInAWideStripAndAWideningStripStartsAtItsPadding)
{
    FixedWidthChannelView *wide = makeStrip(300);
    const QList<QRectF> rects = wide->itemRects();
    ASSERT_EQ(rects.size(), 3);
    // Two gaps of 30 make the row 40 + 30 + 50 + 30 + 60 = 210 wide. Centred in 300 it starts at
    // (300 - 210) / 2 = 45, and the next titles follow at 45 + 40 + 30 = 115 and 115 + 50 + 30 =
    // 195.
    EXPECT_EQ(rects.at(0).x(), 45);
    EXPECT_EQ(rects.at(1).x(), 115);
    EXPECT_EQ(rects.at(2).x(), 195);
    // The total adds a padding of 10 at either end: 210 + 20 = 230. That fits into 300, so the
    // strip keeps its width.
    EXPECT_EQ(wide->totalWidth(), 230);
    EXPECT_EQ(wide->width(), 300);

    FixedWidthChannelView *narrow = makeStrip(150);
    EXPECT_EQ(narrow->width(), 230);
    EXPECT_EQ(narrow->itemRects().at(0).x(), 10);
    EXPECT_EQ(narrow->totalWidth(), 230);

    // Items set again to nothing leave the layout as it was.
    narrow->setItems(QStringList());
    EXPECT_EQ(narrow->itemRects().size(), 3);
}

TEST_F(UikitChannelTest, TapSelectsWithinTheSidePaddingButNotInTheGapOrOnTheSelectedItem)
{
    FixedWidthChannelView *strip = makeStrip(300);
    mHost.show();
    RecordingChannelDelegate delegate;
    strip->setDelegate(&delegate);
    struct Case
    {
        const char *what;
        int x;
        int selectedAfter;
        int calls;
    };
    // The rows run in order on one strip, so each starts from the selection the row before it
    // left. The titles span 45 to 85, 115 to 165 and 195 to 255. A tap at 107 is 8 off the second
    // title and still hits it; 180 is 15 away from both neighbours and hits neither. A change
    // makes two calls, will and did.
    const Case cases[] = {
        {"8 points left of the second title", 115 - 8, 1, 2},
        {"middle of the gap between second and third", 180, 1, 0},
        {"on the selected item", 130, 1, 0},
        {"on the first title", 60, 0, 2},
    };
    for (const Case &c : cases) {
        delegate.mLog.clear();
        uitest::tap(strip, QPoint(c.x, 20));
        EXPECT_EQ(strip->selectedItem(), c.selectedAfter) << c.what;
        EXPECT_EQ(delegate.mLog.size(), c.calls) << c.what;
    }
    // The delegate hears before and after the change.
    delegate.mLog.clear();
    uitest::tap(strip, QPoint(200, 20));
    EXPECT_EQ(delegate.mLog, (QStringList{QStringLiteral("will 2 (selected 0)"), QStringLiteral("did 2 (selected 2)")}));

    // A touch that moves is no tap.
    delegate.mLog.clear();
    // The drag starts on the first title and ends on the second, so selecting either would show as
    // a change from 2.
    uitest::drag(strip, QPoint(60, 20), QPoint(120, 20), 4);
    EXPECT_EQ(strip->selectedItem(), 2);
    EXPECT_TRUE(delegate.mLog.isEmpty());
}

TEST_F(UikitChannelTest, UnderlineFollowsLayoutsAndTapsButNotAPlainSelection)
{
    FixedWidthChannelView *strip = makeStrip(300);
    strip->setSelectUnderLineColor(UIColorEx::vt_colorWithString(QStringLiteral("A54A00FF")));
    strip->refreshRect();
    ASSERT_NE(strip->underLine(), nullptr);
    // 2 points below the centred title, from 2 points left of it to its end.
    EXPECT_EQ(strip->underLine()->geometry(), QRect(43, 18 + 11 + 2, 42, 2));

    // This changes the index alone. The line stays under the first title until refreshRect, which
    // moves it to 195 - 2 = 193 with a width of 60 + 2 = 62.
    strip->setSelectedItem(2);
    EXPECT_EQ(strip->underLine()->geometry(), QRect(43, 31, 42, 2));
    strip->refreshRect();
    EXPECT_EQ(strip->underLine()->geometry(), QRect(193, 31, 62, 2));

    mHost.show();
    // A tap needs no refreshRect: the line is at 115 - 2 = 113 straight away, 50 + 2 = 52 wide.
    uitest::tap(strip, QPoint(130, 20));
    EXPECT_EQ(strip->underLine()->geometry(), QRect(113, 31, 52, 2));
}

TEST_F(UikitChannelTest, BarDrawsItsGradientOnlyOnAClearBackground)
{
    ChannelScrollView bar;
    bar.resize(300, 40);
    bar.setShowBottomLine(true);
    bar.setBottomSingleLine(true);
    // No background colour is set yet, which counts as clear. Row 39 is the last of the 40 and
    // holds the line; row 2 shows the background.
    QImage image = bar.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(150, 2)).red(), 235);
    // The single bottom line in the border colour.
    EXPECT_EQ(QColor(image.pixel(150, 39)), Settings::defaultSetting()->borderColor());

    bar.setBackgroundColor(QColor(Qt::red));
    image = bar.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(150, 2)), QColor(Qt::red));

    Settings::defaultSetting()->setNight(true);
    // An invalid colour takes the red away again, and the gradient returns in its night shade.
    bar.setBackgroundColor(QColor());
    image = bar.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(150, 0)).red(), 30);
}

TEST_F(UikitChannelTest, BarStretchesItsStripAndLaysItOutOnResize)
{
    ChannelScrollView bar;
    bar.resize(300, 40);
    bar.channelView()->setItems(kTitles);
    // The three titles need only 230, so a strip width of 340 can come only from the bar
    // stretching it.
    bar.setFrame(QRect(0, 0, 340, 40));
    EXPECT_EQ(bar.channelView()->width(), 340);
    EXPECT_EQ(bar.channelView()->height(), 40);
}

TEST_F(UikitChannelTest, TitleButtonFlipsItsArrowBeforeTheCallersAction)
{
    QList<bool> seen;
    // The action captures the pointer by reference because it is assigned only when the factory
    // returns. The action must therefore not run before that.
    NavigtionTitleButton *button = NavigtionTitleButton::navigationTitleButtonWithString(
        QStringLiteral("数码版"), [&seen, &button] { seen.append(button->menuDown()); });
    std::unique_ptr<NavigtionTitleButton> owner(button);
    EXPECT_TRUE(button->menuDown());
    EXPECT_EQ(button->text(), QStringLiteral("  数码版     "));
    button->click();
    EXPECT_FALSE(button->menuDown());
    // The action read false, so the arrow had already flipped when it ran.
    EXPECT_EQ(seen, QList<bool>{false});
    button->click();
    EXPECT_TRUE(button->menuDown());

    std::unique_ptr<NavigtionTitleButton> up(NavigtionTitleButton::navigationTitleButtonWithString(
        QStringLiteral("回复"), QColor(Qt::red), false, {}));
    EXPECT_FALSE(up->menuDown());
    EXPECT_EQ(up->titleColor(), QColor(Qt::red));
    // On a phone no colour changes nothing.
    up->updateTitleColor(QColor());
    EXPECT_EQ(up->titleColor(), QColor(Qt::red));
}

TEST_F(UikitChannelTest, SegmentNotchIsCutUnderTheFocus)
{
    SegmentView segment;
    segment.resize(300, 40);
    EXPECT_FALSE(segment.focusX().has_value());
    segment.focusOn(75);
    ASSERT_TRUE(segment.focusX().has_value());
    const QPainterPath path = segment.notchPath(75);
    // Under the focus the shape is cut away at y 38 but still filled at 34, so the top of the
    // notch lies between them. At x 40, 35 points to the side, the edge is whole.
    EXPECT_FALSE(path.contains(QPointF(75, 38)));
    EXPECT_TRUE(path.contains(QPointF(75, 34)));
    EXPECT_TRUE(path.contains(QPointF(40, 38)));
}

TEST_F(UikitChannelTest, ChannelBarsScreenshots)
{
    // The panel is built anew in each round, after setNight, because the colours are read from the
    // settings while it is set up.
    for (const bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        const Settings *settings = Settings::defaultSetting();
        QWidget panel;
        panel.resize(375, 200);
        platform::View::setBackgroundColor(&panel, settings->backgroundColor2());
        auto *section = new ChannelScrollView(&panel);
        section->setFrame(QRect(5, 10, 365, 40));
        section->setShowBottomLine(true);
        section->setBottomSingleLine(true);
        section->setBackgroundColor(settings->backgroundColor2());
        section->channelView()->setSelectUnderLineColor(UIColorEx::vt_colorWithString(QStringLiteral("A54A00FF")));
        section->channelView()->setTitleSelectedColor(UIColorEx::vt_colorWithString(QStringLiteral("A54A00FF")));
        section->channelView()->setTitleNormalColor(UIColorEx::vt_colorWithString(QStringLiteral("585858FF")));
        section->channelView()->setItems(QStringList{QStringLiteral("全部"), QStringLiteral("精华"),
                                                     QStringLiteral("图片"), QStringLiteral("投票")});
        section->update();
        auto *plain = new ChannelScrollView(&panel);
        plain->setFrame(QRect(5, 70, 365, 40));
        plain->setShowBottomLine(true);
        plain->channelView()->setItems(QStringList{QStringLiteral("最新"), QStringLiteral("热门"),
                                                   QStringLiteral("关注")});
        plain->update();
        auto *segment = new SegmentView(&panel);
        segment->setGeometry(0, 130, 375, 44);
        segment->focusOn(94);
        std::unique_ptr<NavigtionTitleButton> title(NavigtionTitleButton::navigationTitleButtonWithString(
            QStringLiteral("数码版"), settings->frontColor(), true, {}));
        title->setParent(&panel);
        title->move(120, 130);
        // A widget is hidden when its parent changes, so it has to be shown again.
        title->show();
        panel.show();
        QApplication::processEvents();
        test::saveScreenshot(&panel, night ? QStringLiteral("uikit-channels-night") : QStringLiteral("uikit-channels-day"));
        // Leaves the unique_ptr as the only owner before the panel and the button go out of scope.
        title->setParent(nullptr);
    }
}

} // namespace
