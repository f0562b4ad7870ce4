/*
 * Checks the default window size, then builds a whole screen and saves pictures of it: a window
 * holding a navigation controller, which holds tabs, which hold list screens. Each list screen is
 * the data source and delegate of its own table, so the table calls back into it for headers and
 * cells. Animations are instant in the screenshot test, so sizes and visible cells can be read
 * right after show().
 */
#include "UiTestSupport.h"

#include "platform/Animations.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A list screen the way the application's screens are made: a table that
// fills the view and follows its size.
class ListScreen : public ViewController, public TableViewDataSource, public TableViewDelegate
{
public:
    explicit ListScreen(const QString &title) { setTitle(title); }
    ~ListScreen() override
    {
        // The table keeps pointers to this screen and may outlive this destructor, so they are
        // cleared first. The pointer is null when the view was never loaded or has already deleted
        // the table.
        if (mTable) {
            mTable->setDataSource(nullptr);
            mTable->setDelegate(nullptr);
        }
    }

    void viewDidLoad() override
    {
        mTable = new TableView(view());
        mTable->setGeometry(view()->rect());
        // The table starts at the view's full size, and the mask makes it follow when the bars
        // later leave the view less room.
        Autoresizing::setMask(mTable, Autoresizing::fill());
        mTable->setDataSource(this);
        mTable->setDelegate(this);
    }

    int numberOfSections(TableView *) override { return 2; }
    int numberOfRows(TableView *, int section) override { return section == 0 ? 3 : 12; }
    qreal heightForHeader(TableView *, int) override { return 22; }
    QWidget *viewForHeader(TableView *, int section) override
    {
        auto *label = new QLabel(section == 0 ? QStringLiteral("  置顶") : QStringLiteral("  今日热帖"));
        View::setBackgroundColor(label, QColor(240, 240, 240));
        label->setFont(View::systemFont(13, true));
        return label;
    }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override
    {
        // A reused cell still carries another row's text, so both labels are set on every call.
        // The accessory is the same for all rows and is set only when a cell is made.
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("Topic"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("Topic"));
            cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        }
        cell->textLabel()->setText(QStringLiteral("第 %1 个主题：周末去哪儿骑车").arg(path.row + 1));
        // Gives the rows different numbers: row 0 shows 3, row 2 shows 2 * 7 + 3 = 17.
        cell->detailTextLabel()->setText(QStringLiteral("回复 %1 · 作者 骑行者").arg(path.row * 7 + 3));
        return cell;
    }

    // The view owns the table and may delete it before the screen goes.
    QPointer<TableView> mTable;
};

QIcon tabIcon(const QColor &color, bool round)
{
    QPixmap pixmap(60, 60);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 5));
    // The shape is inset by 8, so the 5 wide pen, which reaches 2.5 outside the outline, is not
    // clipped by the pixmap's edge.
    if (round)
        painter.drawEllipse(QRect(8, 8, 44, 44));
    else
        painter.drawRoundedRect(QRect(8, 8, 44, 44), 8, 8);
    return QIcon(pixmap);
}

TEST(UiWindowTest, DefaultWindowIsPhoneSized)
{
    Window window;
    EXPECT_EQ(Window::defaultSize(), QSize(375, 667));
    EXPECT_EQ(window.size(), QSize(375, 667));
    EXPECT_EQ(Window::of(&window), &window);
    EXPECT_EQ(StatusBar::shared().orientation(), StatusBar::Orientation::Portrait);
}

TEST(UiWindowTest, NavigationWithTabsAndAListScreenshot)
{
    ScopedInstantAnimations instant;
    // This test has no fixture to reset the shared status bar, and a state left by another test
    // could change the layout measured below.
    StatusBar::shared().reset();
    Window window;
    auto *tabs = new TabBarController;
    auto *hot = new ListScreen(QStringLiteral("热帖"));
    auto *boards = new ListScreen(QStringLiteral("版块"));
    auto *settings = new ListScreen(QStringLiteral("设置"));
    hot->tabBarItem()->setImage(tabIcon(QColor(146, 146, 146), true));
    hot->tabBarItem()->setSelectedImage(tabIcon(View::tintColor(), true));
    boards->tabBarItem()->setImage(tabIcon(QColor(146, 146, 146), false));
    settings->tabBarItem()->setImage(tabIcon(QColor(146, 146, 146), true));
    tabs->setViewControllers({hot, boards, settings});
    // The title and button go on the tab controller's item, because that is the controller the
    // navigation controller holds directly.
    tabs->navigationItem()->setTitle(QStringLiteral("热帖"));
    tabs->navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("发帖")));
    auto *nav = new NavigationController(tabs);
    window.setRootViewController(nav);
    window.show();

    // The table is made in viewDidLoad, so this shows that the first tab was loaded by showing the
    // window.
    ASSERT_TRUE(hot->mTable);
    // The bars leave the list 667 - 64 - 49 = 554 of the height and the full width.
    EXPECT_EQ(hot->mTable->size(), QSize(375, 667 - 64 - 49));
    EXPECT_FALSE(hot->mTable->visibleCells().isEmpty());
    const QString path = test::saveScreenshot(&window, QStringLiteral("platform-ui-navigation-tabs-list"));
    EXPECT_TRUE(QFileInfo::exists(path));

    // A pushed screen over the tabs, with its back button.
    auto *detail = new ListScreen(QStringLiteral("主题"));
    nav->pushViewController(detail, false);
    // The tabs lie below the pushed screen on the stack, so there is something to go back to.
    EXPECT_TRUE(nav->navigationBar()->backButton()->isVisible());
    test::saveScreenshot(&window, QStringLiteral("platform-ui-navigation-pushed"));
}

} // namespace
