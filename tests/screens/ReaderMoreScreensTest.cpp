/*
 * Checks the HTML pieces of a news article and its options panel, the archiving of picture
 * records, the icon download for a table row, and the tablet thread screen with the view behind
 * its popover. The article and archive tests compare plain values. The icon tests run downloads
 * through a proxy into a fake service, and their fixture is itself the delegate that notes which
 * row was told. The tablet test reads back the scripts its screen sent to a recording page.
 * Settings are shared across the tests, so font and night mode are set to a fixed value again
 * after use.
 */
#include "FakeReaderPages.h"
#include "FakeService.h"
#include "ReaderServedThread.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSPost.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/Delayed.h"
#include "screens/thread/CacheImage.h"
#include "screens/thread/CacheImageGroup.h"
#include "screens/thread/ClearPopView.h"
#include "screens/thread/HDThreadViewController.h"
#include "screens/thread/IconDownloader.h"
#include "screens/thread/NewsViewController.h"
#include "screens/thread/ThreadToolBar.h"
#include "support/SolidPng.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

TEST(NewsArticle, HeaderBodyAndFooter)
{
    // With no source the date is dropped too, even though one was passed. The title is escaped, so
    // its angle bracket can't open a tag.
    EXPECT_EQ(NewsViewController::articleHeaderHtml(QStringLiteral("A<B"), QString(), QStringLiteral("2024")),
              QStringLiteral("<div class=\"header\">A&lt;B</div>"));
    const QString full = NewsViewController::articleHeaderHtml(QStringLiteral("标题"), QStringLiteral("新华"),
                                                               QStringLiteral("2024-05-01"));
    EXPECT_TRUE(full.contains(QStringLiteral("<span class=\"tp\">来源：</span><span class=\"tb\">新华</span>&nbsp;&nbsp;"
                                             "<span class=\"tp\">时间：</span><span class=\"tb\">2024-05-01</span>")));
    // A null post gives an empty section: no slot, and no body to put in one.
    EXPECT_TRUE(NewsViewController::articleBodyHtml(BBSPostPtr()).html.isEmpty());
    EXPECT_TRUE(NewsViewController::articleBodyHtml(BBSPostPtr()).bodies.isEmpty());
    auto article = BBSPostPtr::create();
    article->setMContentString(QStringLiteral("<p>正文</p>"));
    // The body travels beside its slot, to be cleaned as it goes in.
    const ThreadPageHtml::Section body = NewsViewController::articleBodyHtml(article);
    // The article's own markup must appear only in bodies and not in html. One data-body slot
    // pairs with one entry in the list.
    EXPECT_EQ(body.html, QStringLiteral("<div class=\"postcontent\" data-body></div>"));
    EXPECT_EQ(body.bodies, QStringList{QStringLiteral("<p>正文</p>")});
    EXPECT_EQ(NewsViewController::articleFooterHtml(false),
              QStringLiteral("<div class = \"longbtn\" data-link=\"http://weborg/\">查看原文</div>"
                             "<div style=\"height:80px;\" />"));
    // The flag changes the closing spacer from 80 to 110 pixels; only the tail is compared here.
    EXPECT_TRUE(NewsViewController::articleFooterHtml(true).endsWith(QStringLiteral("<div style=\"height:110px;\" />")));
}

TEST(NewsArticle, TheShorterOptionsPanel)
{
    platform::ScopedInstantAnimations instant;
    NewsViewController news;
    ThreadToolBar panel;
    Settings *settings = Settings::defaultSetting();
    // Known starting values make a wrong change visible: the background option must still be 0
    // after the loop, and font 1 leaves option 8 room to move to 2.
    settings->setThreadBKOption(0);
    settings->setFontType(1);
    // Reply, author-only, favourite and the backgrounds close the panel and do nothing.
    for (int option : {0, 1, 2, 10, 11, 12, 13, 20}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(news.handleToolEx(&panel, option), 0);
    }
    EXPECT_EQ(settings->threadBKOption(), 0);
    // A result of 1 marks an option that changed something, in contrast to the 0 for each option
    // in the loop.
    EXPECT_EQ(news.handleToolEx(&panel, 8), 1);
    EXPECT_EQ(settings->fontType(), 2);
    settings->setFontType(1);
}

TEST(CacheImages, ArchivesKeepEverythingButThePicture)
{
    auto image = CacheImagePtr::create();
    image->setImageDesc(QStringLiteral("说明"));
    image->setBbsURL(QStringLiteral("http://bbs.dravik.example/post-free-1-1.shtml"));
    image->setImageURL(QStringLiteral("http://img.dravik.example/a.jpg"));
    image->setWidth(640);
    image->setHeight(480);
    QImage picture(4, 4, QImage::Format_RGB32);
    // A picture is set on purpose: its absence after the round trip then shows that the archive
    // left it out, not that there was none.
    image->setImage(picture);
    CacheImageGroup group;
    group.setImg1(image);
    QVariantMap coder;
    group.encodeWithCoder(coder);

    const auto back = CacheImageGroup::initWithCoder(coder);
    ASSERT_TRUE(back->img1());
    // The second image was never set, so it must come back null and not as an empty record.
    EXPECT_FALSE(back->img2());
    EXPECT_EQ(back->img1()->imageDesc(), image->imageDesc());
    EXPECT_EQ(back->img1()->bbsURL(), image->bbsURL());
    EXPECT_EQ(back->img1()->imageURL(), image->imageURL());
    EXPECT_EQ(back->img1()->width(), 640);
    EXPECT_EQ(back->img1()->height(), 480);
    EXPECT_TRUE(back->img1()->image().isNull());
    EXPECT_FALSE(back->img1()->isTopItem());
}

// Serves three icons to the downloader: a real 8 by 6 picture, bytes labelled as a picture that
// can't be decoded, and a response whose connection is reset.
class RowIcons : public ::testing::Test, public IconDownloaderDelegate
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFake.start());
        // The proxy setting comes from the running service, so the service has to start first.
        mProxy.emplace(mFake.networkProxy());
        const QByteArray png = test::solidPng(QSize(8, 6), Qt::blue);
        mFake.route("GET", QStringLiteral("icons.dravik.example"), QStringLiteral("/ok.png"))
            ->respond(FakeResponse::bytes(png, "image/png"));
        mFake.route("GET", QStringLiteral("icons.dravik.example"), QStringLiteral("/text.png"))
            ->respond(FakeResponse::bytes("not a picture", "image/png"));
        mFake.route("GET", QStringLiteral("icons.dravik.example"), QStringLiteral("/reset.png"))
            ->respond(FakeResponse::bytes(png, "image/png").withResetAfter(0));
    }
    void TearDown() override { mProxy.reset(); }
    void appImageDidLoad(int row) override { rows << row; }

    // Runs one download to its end and returns whether it ended within five seconds. True does not
    // mean success, since a failed download stops as well; the outcome is read from mImage and
    // rows. The before picture is what the record holds at the start.
    bool download(const QString &name, const QImage &before = QImage())
    {
        auto image = CacheImagePtr::create();
        image->setImageURL(QStringLiteral("http://icons.dravik.example/") + name);
        image->setImage(before);
        mImage = image;
        // The downloader lives only for this call, so the wait has to happen before returning.
        // mImage keeps the record alive for the checks that follow.
        IconDownloader downloader;
        downloader.setCacheImage(image);
        downloader.setIndexPathInTableView(7);
        downloader.setDelegate(this);
        downloader.startDownload();
        return test::waitUntil([&] { return !downloader.isDownloading(); }, 5000);
    }

    FakeService mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
    CacheImagePtr mImage;
    // Grows over all downloads of one test, which is why the second check expects 7 twice.
    QList<int> rows;
};

TEST_F(RowIcons, ThePictureArrivesForItsRow)
{
    ASSERT_TRUE(download(QStringLiteral("ok.png")));
    EXPECT_EQ(mImage->image().size(), QSize(8, 6));
    EXPECT_EQ(rows, QList<int>{7});

    // Bytes that are no picture set none but still tell the row.
    ASSERT_TRUE(download(QStringLiteral("text.png")));
    EXPECT_TRUE(mImage->image().isNull());
    EXPECT_EQ(rows, (QList<int>{7, 7}));

    // A failed download changes nothing and tells nobody.
    QImage kept(2, 2, QImage::Format_RGB32);
    // The kept picture is 2 by 2 and the served one 8 by 6, so the size alone tells whether it was
    // replaced.
    ASSERT_TRUE(download(QStringLiteral("reset.png"), kept));
    EXPECT_EQ(mImage->image().size(), QSize(2, 2));
    EXPECT_EQ(rows.size(), 2);
}

using HDScreen = readertest::RecordingScreen<HDThreadViewController>;

TEST(TabletThreadScreen, AuthorButtonStyleCssAndTheListPopoverOnce)
{
    platform::ScopedInstantAnimations instant;
    platform::ScopedTimeScale scale{0.01};
    // The flag is static and outlives any screen. Without the reset, an earlier presentation would
    // keep the popover from opening here.
    HDThreadViewController::resetListPresentedOnceForTesting();
    HDScreen screen;
    screen.view()->resize(768, 1024);
    EXPECT_TRUE(screen.commonCss().startsWith(QStringLiteral("div.header{   font-size: 150%;")));
    EXPECT_TRUE(screen.enableAuthorButton());

    Settings *settings = Settings::defaultSetting();
    const QList<QPair<int, QString>> fonts = {
        {0, QStringLiteral("configureAuthorButton('18px','20px','12px');")},
        {1, QStringLiteral("configureAuthorButton('20px','22px','12px');")},
        {2, QStringLiteral("configureAuthorButton('22px','24px','13px');")},
    };
    for (const auto &[font, script] : fonts) {
        settings->setFontType(font);
        // Cleared on each pass, so a match can only come from the font just set.
        screen.web->scripts.clear();
        screen.updateAuthorButton();
        EXPECT_TRUE(screen.web->scripts.contains(script)) << font;
    }
    // A font type outside the three known ones sends no script at all; there is no fallback size.
    settings->setFontType(5);
    screen.web->scripts.clear();
    screen.updateAuthorButton();
    EXPECT_TRUE(screen.web->scriptsStartingWith(QStringLiteral("configureAuthorButton")).isEmpty());
    settings->setFontType(1);

    // The split view's master: it outlives the popovers that show it.
    QWidget splitView;
    // The guarded pointer turns null if closing the popover deletes the master, which the
    // assertion after the close relies on.
    QPointer<QWidget> master = new QWidget(&splitView);
    EXPECT_TRUE(screen.shouldHideViewController());
    screen.willHideViewController(master);
    ASSERT_TRUE(test::waitUntil([&] { return screen.pop() != nullptr; }));
    EXPECT_TRUE(HDThreadViewController::listPresentedOnce());
    EXPECT_TRUE(screen.listButton());
    EXPECT_FALSE(screen.shuldShowAd());

    // Starting a load closes it; later hides only place the button.
    screen.startParseBBS();
    EXPECT_TRUE(screen.pageLoad());
    EXPECT_TRUE(screen.shuldShowAd());
    ASSERT_TRUE(test::waitUntil([&] { return screen.pop() == nullptr; }));
    ASSERT_TRUE(master);
    // Closing must hand the master back to the split view, not leave it parented to the popover.
    EXPECT_EQ(master->parentWidget(), &splitView);
    screen.willHideViewController(master);
    // The condition never holds, so this just runs events for 50 ms, giving an unwanted second
    // popover time to appear. The result is ignored on purpose.
    test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(screen.pop(), nullptr);
}

TEST(TabletThreadScreen, ClearPopViewIsAThinBorderInTheThemesColour)
{
    ClearPopView view;
    view.setArrowOffset(12.5);
    view.setArrowDirection(3);
    EXPECT_EQ(view.arrowOffset(), 12.5);
    EXPECT_EQ(view.arrowDirection(), 3u);
    EXPECT_EQ(ClearPopView::contentViewInsets(), QMargins(0, 0, 1, 0));
    EXPECT_EQ(ClearPopView::arrowHeight(), 0);
    EXPECT_FALSE(ClearPopView::wantsDefaultContentAppearance());

    // Drawn: the edge in the border colour, the inside left clear (the
    // popover's list shows through), in either theme.
    view.resize(120, 80);
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        Settings::defaultSetting()->setNight(night);
        QImage image(view.size(), QImage::Format_ARGB32);
        // Starting from full transparency, any alpha above zero was put there by the view.
        image.fill(Qt::transparent);
        // The view's own drawing, without the window background Qt gives a
        // top-level widget.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor border = Settings::defaultSetting()->borderColor();
        for (const QPoint edge : {QPoint(0, 40), QPoint(60, 0)}) {
            const QColor drawn = image.pixelColor(edge);
            // The three channel differences are summed: 4 + 4 + 4 = 12 still passes, 5 + 4 + 4 =
            // 13 fails.
            EXPECT_GT(drawn.alpha(), 0) << edge.x() << "," << edge.y();
            EXPECT_LE(std::abs(drawn.red() - border.red()) + std::abs(drawn.green() - border.green())
                          + std::abs(drawn.blue() - border.blue()),
                      12)
                << drawn.name().toStdString() << " is not " << border.name().toStdString();
        }
        EXPECT_EQ(image.pixelColor(60, 40).alpha(), 0) << "the inside is filled";
        EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0) << "the inside is filled";
    }
    Settings::defaultSetting()->setNight(false);
}

} // namespace
