// Tab icons by title, and the theme of the tab bar and navigation bar.

#include "ShellFixture.h"
#include "screens/NightPicture.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "shell/ShellImages.h"
#include "shell/VTSheetNavigationController.h"

using ShellTabBarTest = ShellFixture;

// Compares whole file names, so the base picked by title and the suffixes for mode and state are
// checked in one go: 热帖 at night and selected gives tab_site_hot, then _nt, then _s, then .png.
TEST_F(ShellTabBarTest, IconNamesByTitle)
{
    struct Case
    {
        QString title;
        bool night;
        bool selected;
        QString name;
    };
    // Several titles share a base name: 热帖 and 今日头条 give tab_site_hot, 聚焦 and 评测 give
    // tab_bbs_site, 版块 and 分类 give tab_site_topic. The last two rows, a title without an icon and
    // a null title, expect no name.
    const QList<Case> cases{
        {QStringLiteral("热帖"), false, false, QStringLiteral("tab_site_hot.png")},
        {QStringLiteral("热帖"), true, true, QStringLiteral("tab_site_hot_nt_s.png")},
        {QStringLiteral("今日头条"), false, true, QStringLiteral("tab_site_hot_s.png")},
        {QStringLiteral("聚焦"), true, false, QStringLiteral("tab_bbs_site_nt.png")},
        {QStringLiteral("评测"), false, false, QStringLiteral("tab_bbs_site.png")},
        {QStringLiteral("书签"), false, false, QStringLiteral("tab_site_mark.png")},
        {QStringLiteral("设置"), false, false, QStringLiteral("tab_bbs_setting.png")},
        {QStringLiteral("版块"), false, false, QStringLiteral("tab_site_topic.png")},
        {QStringLiteral("分类"), true, true, QStringLiteral("tab_site_topic_nt_s.png")},
        {QStringLiteral("搜索"), false, false, QStringLiteral("tab_bbs_search.png")},
        {QStringLiteral("图片"), false, false, QStringLiteral("tab_bbs_photo.png")},
        // Row order decides: hot before pictures, bookmarks before pictures.
        {QStringLiteral("热帖图"), false, false, QStringLiteral("tab_site_hot.png")},
        {QStringLiteral("书签图"), false, false, QStringLiteral("tab_site_mark.png")},
        {QStringLiteral("消息"), false, false, QString()},
        {QString(), false, false, QString()},
    };
    for (const Case &c : cases) {
        const QString name = VTBBSTabBarController::tabImageName(c.title, c.night, c.selected);
        EXPECT_EQ(name, c.name) << c.title.toStdString();
        // QString treats a null and an empty string as equal, so the comparison above would let an
        // empty name pass where null is expected. This check tells the two apart.
        EXPECT_EQ(name.isNull(), c.name.isNull()) << c.title.toStdString();
    }
}

TEST_F(ShellTabBarTest, EveryIconOfTheTableIsDrawnInEachModeAndState)
{
    // Pins the size of the list, so adding or dropping a base name has to be followed here. The
    // title table above also yields seven different base names.
    EXPECT_EQ(ShellImages::drawnTabIconNames().size(), 7);
    for (const QString &base : ShellImages::drawnTabIconNames()) {
        for (const QString &suffix : {QStringLiteral(""), QStringLiteral("_s"), QStringLiteral("_nt"),
                                      QStringLiteral("_nt_s")}) {
            const QPixmap icon = ShellImages::imageNamed(base + suffix + QStringLiteral(".png"));
            ASSERT_FALSE(icon.isNull()) << QString(base + suffix).toStdString();
            // The size is the pixel size divided by the device pixel ratio, so the check holds on
            // dense screens too: a 60 by 60 pixmap at ratio 2 counts as 30 by 30.
            EXPECT_EQ(icon.deviceIndependentSize().toSize(), QSize(30, 30));
        }
    }
    EXPECT_TRUE(ShellImages::imageNamed(QStringLiteral("tab_unknown.png")).isNull());
    // The base name is a known one, but a lookup without the .png ending must still find nothing.
    EXPECT_TRUE(ShellImages::imageNamed(QStringLiteral("tab_site_hot")).isNull());
}

TEST_F(ShellTabBarTest, TabsGetImagesAndColoursAndRepaintAtNight)
{
    // Starting from day makes the later switch to night a real change, which is what has to
    // trigger the repaint.
    Settings::defaultSetting()->setNight(false);
    VTBBSTabBarController tabs;
    QList<platform::ViewController *> screens;
    for (const QString &title : {QStringLiteral("热帖"), QStringLiteral("消息")}) {
        auto *screen = new platform::ViewController();
        screen->setTitle(title);
        screens << screen;
    }
    tabs.setViewControllers(screens);
    tabs.view()->resize(375, 600);

    platform::TabBarItem *hot = screens.at(0)->tabBarItem();
    platform::TabBarItem *other = screens.at(1)->tabBarItem();
    EXPECT_FALSE(hot->image().isNull());
    EXPECT_FALSE(hot->selectedImage().isNull());
    EXPECT_TRUE(other->image().isNull());
    EXPECT_EQ(hot->titleColor(true), QColor(0, 123, 255));
    EXPECT_EQ(hot->titleColor(false), QColor(174, 180, 191));
    // Kept as a QImage because QImage compares by content, which the check after the switch to
    // night relies on.
    const QImage dayImage = hot->image().pixmap(QSize(30, 30)).toImage();
    ASSERT_TRUE(tabs.lineView());
    EXPECT_EQ(platform::View::backgroundColor(tabs.lineView()), Settings::defaultSetting()->borderColor());

    Settings::defaultSetting()->setNight(true);
    // The items were fetched before the switch and nothing is set on them since, so new colours
    // and a new image here mean the controller updated them in place.
    EXPECT_EQ(hot->titleColor(true), QColor(61, 143, 224));
    EXPECT_EQ(hot->titleColor(false), QColor(148, 148, 148));
    EXPECT_NE(hot->image().pixmap(QSize(30, 30)).toImage(), dayImage);
    EXPECT_EQ(tabs.tabBar()->barTintColor(), Settings::defaultSetting()->backgroundColor());
    EXPECT_EQ(platform::View::backgroundColor(tabs.lineView()), Settings::defaultSetting()->borderColor());
    test::expectReadable(tabs.view(), QStringLiteral("shell-tab-bar-night"));
}

TEST_F(ShellTabBarTest, TheNavigationBarFollowsTheTheme)
{
    Settings::defaultSetting()->setNight(false);
    VTNavigationController navigation(new platform::ViewController());
    navigation.view();
    platform::NavigationBar *bar = navigation.navigationBar();
    EXPECT_EQ(bar->barTintColor(), Settings::defaultSetting()->backgroundColor());
    EXPECT_EQ(bar->titleColor(), Settings::defaultSetting()->frontColor());
    EXPECT_TRUE(bar->isShadowHidden());
    EXPECT_EQ(navigation.preferredStatusBarStyle(), platform::StatusBar::Style::Default);

    Settings::defaultSetting()->setNight(true);
    // The bar pointer dates from before the switch and the expected colours are read again after
    // it, so the existing bar has to follow the theme.
    EXPECT_EQ(bar->barTintColor(), Settings::defaultSetting()->backgroundColor());
    EXPECT_EQ(bar->titleColor(), Settings::defaultSetting()->frontColor());
    EXPECT_EQ(navigation.preferredStatusBarStyle(), platform::StatusBar::Style::LightContent);
}

TEST_F(ShellTabBarTest, ASheetNavigationControllerIsAlwaysAFormSheet)
{
    VTSheetNavigationController sheet;
    EXPECT_EQ(sheet.modalPresentationStyle(), platform::ViewController::PresentationStyle::FormSheet);
    // Asks for another style on purpose: the request must have no effect on what the getter
    // answers.
    sheet.setModalPresentationStyle(platform::ViewController::PresentationStyle::FullScreen);
    EXPECT_EQ(sheet.modalPresentationStyle(), platform::ViewController::PresentationStyle::FormSheet);
}
