/*
 * Checks the table cells, section headers and bars of the UI kit by rendering them to an image and
 * reading single pixels, or by asking their child widgets for geometry, text and palette colours.
 * Theme state lives in the shared Settings object, so a test that expects fixed colours sets night
 * mode first, then builds the widget and, for the cells whose background is read, calls
 * updateBackground. Expected colours are written as hex where the palette itself is under test,
 * and read back from Settings where only the choice of palette entry matters. The last test
 * asserts nothing and saves one picture of the widgets per theme.
 */
#include "UikitScreenFixture.h"
#include "platform/ui/UiTestSupport.h"

#include "foundation/UIColorEx.h"
#include "foundation/Utility.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/View.h"
#include "uikit/BadgedCell.h"
#include "uikit/CustomHeader.h"
#include "uikit/CustomNavigationBar.h"
#include "uikit/Line.h"
#include "uikit/MoreCell.h"
#include "uikit/NavigationView.h"
#include "uikit/SliderCell.h"
#include "uikit/StandartHeader.h"
#include "uikit/StyleGroupCell.h"
#include "uikit/TextFieldCell.h"
#include "uikit/ToolBarView.h"
#include "uikit/VTTableViewCell.h"
#include "uikit/WordsSetCell.h"

#include <QLabel>
#include <QLineEdit>

namespace View = platform::View;

namespace {

// Renders the widget afresh on each call, so a read after a setter sees the new state, and the
// widget need not be shown first. The coordinates address image pixels, which match widget points
// only at a device pixel ratio of 1.
QColor pixel(QWidget *widget, int x, int y)
{
    return QColor(widget->grab().toImage().pixel(x, y));
}

// Takes the digits as red, green, blue, alpha. The callers end with FF, because a grabbed pixel of
// a filled widget is opaque and would not equal a translucent colour.
QColor hex(const char *text)
{
    return UIColorEx::vt_colorWithString(QString::fromLatin1(text));
}

class UikitCellsTest : public uikittest::ScreenFixture
{
};

TEST_F(UikitCellsTest, CellGetsOneSeparatorBehindItsContent)
{
    VTTableViewCell cell(VTTableViewCell::Style::Subtitle, QStringLiteral("row"));
    cell.textLabel()->setText(QStringLiteral("标题"));
    cell.detailTextLabel()->setText(QStringLiteral("作者"));
    // Handing the cell its own separator again must neither add a second line nor delete the one
    // in use; the count of 1 below covers both.
    cell.setLine(cell.line());
    const QList<Line *> lines = cell.findChildren<Line *>();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first()->parentWidget(), cell.contentView());
    // Qt paints siblings in child order, so being the first child puts the separator beneath the
    // labels.
    EXPECT_EQ(cell.contentView()->children().first(), lines.first());
    EXPECT_EQ(lines.first()->cell(), &cell);
}

TEST_F(UikitCellsTest, SeparatorIsDashedInTheSeparatorColourOfTheTheme)
{
    struct Case
    {
        bool night;
        QColor color;
    };
    for (const Case &c : {Case{false, hex("C8C8C8FF")}, Case{true, hex("282828FF")}}) {
        Settings::defaultSetting()->setNight(c.night);
        VTTableViewCell cell;
        cell.resize(320, 44);
        cell.updateBackground();
        // The line is inset by 8 on both sides: 320 - 8 = 312. Its y equals the cell height of 44,
        // while the stroke shows up on row 43, the last one inside the widget.
        EXPECT_EQ(cell.startPoint(), QPointF(8, 44));
        EXPECT_EQ(cell.endPoint(), QPointF(312, 44));
        // 2 on, 2 off from x 8, on the cell's last row.
        EXPECT_EQ(pixel(&cell, 8, 43), c.color);
        EXPECT_EQ(pixel(&cell, 9, 43), c.color);
        EXPECT_EQ(pixel(&cell, 10, 43), Settings::defaultSetting()->backgroundColor2());
        EXPECT_EQ(pixel(&cell, 12, 43), c.color);
        // x 4 lies left of the start point, so it must show plain background even though the
        // line's row is being read.
        EXPECT_EQ(pixel(&cell, 4, 43), Settings::defaultSetting()->backgroundColor2());
    }
}

TEST_F(UikitCellsTest, CellIsPaintedInTheCellsColourOfThePalette)
{
    // The cells' colour is the table's and the load-more row's, not the
    // page colour of the bars (#f7f7f7 by day).
    struct Case
    {
        bool night;
        QColor color;
    };
    for (const Case &c : {Case{false, hex("FFFFFFFF")}, Case{true, hex("181818FF")}}) {
        Settings::defaultSetting()->setNight(c.night);
        VTTableViewCell cell;
        cell.resize(320, 44);
        cell.updateBackground();
        EXPECT_EQ(Settings::defaultSetting()->backgroundColor2(), c.color) << c.night;
        // Reads the middle of the cell, away from the separator and its 8 point insets. The next
        // check asks for the stored background colour, since a cell could paint correctly while
        // reporting something else.
        EXPECT_EQ(pixel(&cell, 160, 20), c.color) << c.night;
        EXPECT_EQ(View::backgroundColor(&cell), c.color) << c.night;
        MoreCell more;
        more.resize(320, 44);
        more.updateBackground();
        // Compares the two widgets with each other, so a load-more row that drifts from the cells'
        // colour fails in either theme.
        EXPECT_EQ(pixel(&more, 4, 4), pixel(&cell, 4, 4)) << c.night;
    }
    Settings::defaultSetting()->setNight(false);
}

// The type decides which lines are drawn and the style adds the corner. Type 0 draws only the
// sides, type 1 closes the box at the bottom, and type 2 draws no lines at all.
TEST_F(UikitCellsTest, GroupRowsDrawTheirBoxByType)
{
    struct Case
    {
        const char *what;
        int type;
        int style;
        bool sides;
        bool bottom;
        bool corner;
    };
    const Case cases[] = {
        {"inside a group", 0, 0, true, false, false},
        {"last row with corner", 1, 1, true, true, true},
        {"no lines", 2, 0, false, false, false},
    };
    for (const Case &c : cases) {
        StyleGroupCell cell;
        cell.resize(320, 44);
        cell.setGroupType(c.type);
        cell.setGroupStyle(c.style);
        const QImage image = cell.grab().toImage();
        const QColor border = Settings::defaultSetting()->borderColor();
        const QColor fill = Settings::defaultSetting()->backgroundColor2();
        // Comparing the match with a flag lets one table check that a line is present and that it
        // is absent. The sides sit at x 8 and 320 - 8 = 312, and are read at row 30, well below
        // the corner mark near the top.
        EXPECT_EQ(QColor(image.pixel(8, 30)) == border, c.sides) << c.what;
        EXPECT_EQ(QColor(image.pixel(312, 30)) == border, c.sides) << c.what;
        EXPECT_EQ(QColor(image.pixel(160, 43)) == border, c.bottom) << c.what;
        // The corner mark is pure red and not a palette colour, so it cannot be confused with the
        // border or the fill.
        EXPECT_EQ(QColor(image.pixel(11, 3)) == QColor(Qt::red), c.corner) << c.what;
        // The fill is expected in each case, including the type without lines: leaving out the box
        // must not leave out the background.
        EXPECT_EQ(QColor(image.pixel(160, 20)), fill) << c.what;
    }
}

TEST_F(UikitCellsTest, GroupBoxInsetFollowsTheSystemVersion)
{
    // The device profile is global, so it is put back at the end. EXPECT checks do not leave the
    // test when they fail, which means the restore still runs.
    const DeviceProfile saved = Utility::deviceProfile();
    StyleGroupCell cell;
    EXPECT_EQ(cell.xOffset(), 8.0);
    DeviceProfile old = saved;
    old.systemVersion = QStringLiteral("6.1");
    Utility::setDeviceProfile(old);
    // The same cell object now answers differently, so the inset has to be worked out from the
    // current profile on each call and not kept from construction.
    EXPECT_EQ(cell.xOffset(), 0.5);
    Utility::setDeviceProfile(saved);
}

TEST_F(UikitCellsTest, SliderRowNeverHighlightsAndTakesTheTextColour)
{
    // Night mode is set before the cell is built, because no updateBackground call follows: the
    // title must already carry the theme's text colour after construction.
    Settings::defaultSetting()->setNight(true);
    SliderCell cell;
    cell.setHighlighted(true);
    EXPECT_FALSE(cell.isHighlighted());
    EXPECT_EQ(cell.titleLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
}

// A new header is built for each theme, so the blue given in the first round cannot carry over
// into the second. The sample at x 300 stays clear of where a title would start.
TEST_F(UikitCellsTest, DrawnHeaderFillsWithTheBlockColourUnlessGivenOne)
{
    for (const bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        StandartHeader header;
        header.resize(320, 22);
        EXPECT_EQ(pixel(&header, 300, 10), night ? hex("202020FF") : QColor(Qt::white));
        header.setColor(QColor(Qt::blue));
        EXPECT_EQ(pixel(&header, 300, 10), QColor(Qt::blue));
    }
}

TEST_F(UikitCellsTest, CollapsibleHeaderTurnsItsArrowAndReportsTaps)
{
    struct Delegate : CustomHeaderDelegate
    {
        // Stores the section and not the header, which shows that the callback passes a header
        // still carrying the number set by setSection.
        void headerTap(CustomHeader *header) override { mTapped.append(header->section()); }
        QList<int> mTapped;
    };
    CustomHeader header(QSize(320, 44));
    header.setSection(3);
    header.setTitle(QStringLiteral("数码产品"));
    EXPECT_EQ(header.label()->text(), QStringLiteral("数码产品"));
    // A new header starts folded, so this image is the reference for both the turned arrow and the
    // return to the folded state.
    const QImage folded = header.image()->pixmap().toImage();
    header.setCollapse(false);
    const QImage open = header.image()->pixmap().toImage();
    EXPECT_NE(open, folded);
    // The images are compared pixel by pixel. The expected one therefore has to use the same angle
    // and the same smooth transformation as the header, or edge pixels would differ.
    EXPECT_EQ(open, folded.transformed(QTransform().rotate(90), Qt::SmoothTransformation));
    header.setCollapse(true);
    // Folding again must give back the original picture exactly. Turning the already turned image
    // would add up rotations and smoothing losses.
    EXPECT_EQ(header.image()->pixmap().toImage(), folded);

    header.show();
    uitest::tap(&header, QPoint(160, 22)); // no delegate: nothing
    Delegate delegate;
    header.setDelegate(&delegate);
    uitest::tap(&header, QPoint(160, 22));
    // Exactly one entry also proves that the earlier tap, made without a delegate, was dropped and
    // not delivered later.
    EXPECT_EQ(delegate.mTapped, QList<int>{3});
}

TEST_F(UikitCellsTest, BadgeShowsNonZeroCounts)
{
    BadgedCell cell;
    // isHidden is used because the cell is never shown: isVisible would be false for the badge in
    // either state, whereas isHidden tells whether the badge itself was hidden.
    EXPECT_TRUE(cell.badgeView()->isHidden());
    cell.setBadgeCount(7);
    EXPECT_FALSE(cell.badgeView()->isHidden());
    EXPECT_EQ(cell.badgeLabel()->text(), QStringLiteral("7"));
    // The cell is not resized, so this relies on its initial 320 x 44. The badge spans x 278 to
    // 310, leaving 10 points on the right, and y 12 to 32, which centres it in the row.
    EXPECT_EQ(cell.badgeView()->geometry(), QRect(320 - 42, 44 / 2 - 10, 32, 20));
    cell.setBadgeCount(0);
    EXPECT_TRUE(cell.badgeView()->isHidden());
    EXPECT_EQ(cell.badgeCount(), 0);
}

TEST_F(UikitCellsTest, BarViewsFillWithTheBackgroundAndDrawTheirEdge)
{
    struct Case
    {
        bool night;
        QColor fill;
        QColor line;
    };
    for (const Case &c : {Case{true, hex("121212FF"), hex("282828FF")}, Case{false, hex("F7F7F7FF"), hex("B2B2B2FF")}}) {
        Settings::defaultSetting()->setNight(c.night);
        NavigationView top;
        top.resize(320, 44);
        EXPECT_EQ(pixel(&top, 160, 20), c.fill);
        // The top bar has its edge line on the last row and the bottom bar on the first, so each
        // line faces the page between them. The opposite row of each bar must stay plain fill.
        EXPECT_EQ(pixel(&top, 160, 43), c.line);
        EXPECT_EQ(pixel(&top, 160, 0), c.fill);
        ToolBarView bottom;
        bottom.resize(320, 44);
        EXPECT_EQ(pixel(&bottom, 160, 0), c.line);
        EXPECT_EQ(pixel(&bottom, 160, 43), c.fill);
    }
}

TEST_F(UikitCellsTest, DrawnBackButtonIsAtMost160PointsWide)
{
    // The long title must land on exactly 160, the cap, while the two-character one stays below
    // it. Together they show a limit and not a fixed width.
    EXPECT_EQ(CustomNavigationBar::backButtonWidth(QStringLiteral("这是一个非常非常非常非常长的返回标题")), 160);
    EXPECT_LT(CustomNavigationBar::backButtonWidth(QStringLiteral("返回")), 160);
}

TEST_F(UikitCellsTest, LoadMoreRowBusyLookFollowsNightMode)
{
    Settings::defaultSetting()->setNight(true);
    MoreCell cell;
    cell.textLabel()->setText(QStringLiteral("更多内容"));
    cell.startLoad();
    // QColor keeps 16 bits per channel, and 0.196 becomes 12845 there, while QColor(50, 50, 50)
    // would hold 12850. The expected value must therefore be built from the same float to compare
    // equal.
    EXPECT_EQ(cell.textLabel()->palette().color(QPalette::WindowText), QColor::fromRgbF(0.196f, 0.196f, 0.196f));
    EXPECT_EQ(cell.activeView()->style(), platform::ActivityIndicatorView::Style::White);
    EXPECT_TRUE(cell.activeView()->isAnimating());
    cell.stopLoad();
    EXPECT_EQ(cell.textLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
    EXPECT_FALSE(cell.activeView()->isAnimating());

    // The list screens load it by its interface name.
    std::unique_ptr<MoreCell> loaded(Utility::loadNib<MoreCell>());
    // An ASSERT, because the next line dereferences the pointer. The unique_ptr owns the loaded
    // row and deletes it when the test ends.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->reuseIdentifier(), MoreCell::kReuseIdentifier);

    Settings::defaultSetting()->setNight(false);
    // The same row is started again after the theme change, so the indicator style has to be
    // chosen at each start and not once at construction.
    cell.startLoad();
    EXPECT_EQ(cell.activeView()->style(), platform::ActivityIndicatorView::Style::Gray);
    cell.updateBackground();
    // The row is still loading here. updateBackground replaces the busy text colour with the
    // theme's grey without waiting for stopLoad.
    EXPECT_EQ(cell.textLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontGrayColor());
}

TEST_F(UikitCellsTest, FormRowsTakeTheThemeColours)
{
    Settings::defaultSetting()->setNight(true);
    TextFieldCell field;
    field.updateBackground();
    // The form row uses the page colour, backgroundColor, and not backgroundColor2, which the list
    // cells are painted in.
    EXPECT_EQ(View::backgroundColor(&field), Settings::defaultSetting()->backgroundColor());
    EXPECT_EQ(field.name()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
    // Building and recolouring the row must not move the input focus to its field.
    EXPECT_FALSE(field.isFirstResponder());
    WordsSetCell words;
    words.updateBackground();
    EXPECT_EQ(words.contentLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontGrayColor());
}

// The rows are placed by hand from top to bottom and end with the toolbar at 376 + 44 = 420, the
// panel's height; a taller row means moving those below it. The widgets made with new belong to
// the panel and go with it at the end of each round.
TEST_F(UikitCellsTest, CellsAndHeadersScreenshots)
{
    for (const bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        const Settings *settings = Settings::defaultSetting();
        QWidget panel;
        panel.resize(375, 420);
        View::setBackgroundColor(&panel, settings->backgroundColor2());
        auto *nav = new NavigationView(&panel);
        nav->setGeometry(0, 0, 375, 44);
        auto *navTitle = new QLabel(QStringLiteral("自定义顶栏"), nav);
        navTitle->setAlignment(Qt::AlignCenter);
        navTitle->setGeometry(0, 0, 375, 44);
        QPalette titlePalette = navTitle->palette();
        titlePalette.setColor(QPalette::WindowText, settings->frontColor());
        navTitle->setPalette(titlePalette);
        auto *standart = new StandartHeader(&panel);
        standart->setGeometry(0, 50, 375, 22);
        standart->setTitle(QStringLiteral("今日"));
        for (int i = 0; i < 2; ++i) {
            auto *cell = new VTTableViewCell(VTTableViewCell::Style::Subtitle, QString(), &panel);
            cell->setGeometry(0, 72 + i * 50, 375, 50);
            cell->textLabel()->setText(i == 0 ? QStringLiteral("帖子标题：新手机上手体验") : QStringLiteral("另一帖子"));
            cell->detailTextLabel()->setText(QStringLiteral("作者 · 12 回复"));
            QPalette text = cell->textLabel()->palette();
            text.setColor(QPalette::WindowText, settings->frontColor());
            cell->textLabel()->setPalette(text);
            cell->detailTextLabel()->setPalette(text);
            cell->updateBackground();
        }
        auto *header = new CustomHeader(QSize(375, 44), &panel);
        header->move(0, 176);
        header->setTitle(QStringLiteral("数码产品"));
        header->setCollapse(false);
        for (int i = 0; i < 2; ++i) {
            auto *group = new StyleGroupCell(StyleGroupCell::Style::Default, QString(), &panel);
            group->setGeometry(0, 226 + i * 44, 375, 44);
            // Types 0 and 1 make the two rows one box: the first draws only its sides and the
            // second adds the bottom line.
            group->setGroupType(i);
            group->textLabel()->setText(i == 0 ? QStringLiteral("  夜间模式") : QStringLiteral("  字体大小"));
            QPalette text = group->textLabel()->palette();
            text.setColor(QPalette::WindowText, settings->frontColor());
            group->textLabel()->setPalette(text);
        }
        auto *badged = new BadgedCell(BadgedCell::Style::Default, QString(), &panel);
        badged->setGeometry(0, 320, 375, 44);
        badged->textLabel()->setText(QStringLiteral("消息"));
        badged->setBadgeCount(7);
        auto *toolbar = new ToolBarView(&panel);
        toolbar->setGeometry(0, 376, 375, 44);
        panel.show();
        // Lets the events queued by show, such as layout and paint, run before the picture is
        // taken.
        QApplication::processEvents();
        test::saveScreenshot(&panel, night ? QStringLiteral("uikit-cells-night") : QStringLiteral("uikit-cells-day"));
    }
}

} // namespace
