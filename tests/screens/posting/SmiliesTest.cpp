/*
 * Checks the smilies from their list file to the typed text: reading the list, fetching the icons
 * and showing them in pages of buttons. The fixture runs a fake service behind an application
 * proxy and is itself the delegate of both the manager and the view, so it counts finished
 * downloads and collects typed texts. A test writes a list first, then sets routes or puts icon
 * files in place, and only then starts the manager or view. The final tests cover icon file names
 * and the list used when no path is set.
 */
#include "FakeService.h"
#include "forum/model/Settings.h"
#include "foundation/PropertyList.h"
#include "foundation/Utility.h"
#include "foundation/net/HttpRequest.h"
#include "platform/UserDefaults.h"
#include "platform/ui/ScrollView.h"
#include "screens/posting/SmilesPanel.h"
#include "screens/posting/SmiliesManager.h"
#include "screens/posting/SmiliesView.h"
#include "support/TestSupport.h"
#include "uikit/NLPageControl.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kIconHost = u"img.dravik.example"_s;

// Encodes a plain square picture in memory, so that icons can be served or written without sample
// files. `size` is the side in pixels.
QByteArray png(int size = 24)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    QByteArray data;
    QBuffer buffer(&data);
    image.save(&buffer, "PNG");
    return data;
}

class SmiliesTest : public ::testing::Test, public SmilesManagerDelegate, public SmiliesViewInputDelegate
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp() skips the test body, so no test runs without the service.
        ASSERT_TRUE(mFake.start());
        mProxy.emplace(mFake.networkProxy());
    }
    // The reverse of SetUp(): the proxy is removed while the service it points to is still
    // running. Resetting an empty optional does nothing, so this also works after a failed start.
    void TearDown() override
    {
        mProxy.reset();
        mFake.stop();
    }

    // A list of `pages` pages of `perPage` smilies whose icons are at
    // /s/<n>.png on the icon host.
    QString writeList(int pages, int perPage)
    {
        QVariantList all;
        // Runs on over the pages and is not reset for each one. With 20 per page, the second page
        // starts at icon20.png and "[s20]".
        int n = 0;
        for (int p = 0; p < pages; ++p) {
            QVariantList page;
            for (int i = 0; i < perPage; ++i, ++n)
                page.append(QVariantMap{{u"name"_s, u"icon%1.png"_s.arg(n)},
                                        {u"text"_s, u"[s%1]"_s.arg(n)},
                                        {u"url"_s, u"http://%1/s/%2.png"_s.arg(kIconHost).arg(n)}});
            // Wrapped in a QVariant so that the page is added as one element. Appending the list
            // itself would splice its smilies into `all` and lose the pages.
            all.append(QVariant(page));
        }
        const QString path = QDir(mHome.path()).filePath(u"SMICONS.plist"_s);
        EXPECT_TRUE(PropertyList::writeFile(path, QVariantMap{{u"sm_pages"_s, all}}));
        return path;
    }

    // One answer for every address under /s/. A later call adds a newer route, which is tried
    // before the older ones.
    void serveIcons(const FakeResponse &answer)
    {
        mFake.route("GET", kIconHost, u"/s/"_s, FakeRoute::Prefix)->respond(answer);
    }

    void smilesDownloadFinish(SmiliesManager *) override { ++mFinished; }
    void SmiliesViewInputText(SmiliesView *, const QString &text) override { mTyped << text; }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    FakeService mFake;
    // Optional because the proxy can only be made once the service has started.
    std::optional<test::ScopedApplicationProxy> mProxy;
    int mFinished = 0;
    QStringList mTyped;
};

TEST_F(SmiliesTest, IconsAreStoredOnlyFromPictureAnswersAndEveryIconCounts)
{
    // Neither the status nor the content type is enough by itself: the empty answer has status 200
    // and claims to be a PNG, yet must not be stored.
    const struct
    {
        const char *what;
        FakeResponse answer;
        bool stored;
    } cases[] = {
        {"200 picture", FakeResponse::bytes(png(), "image/png"), true},
        {"404 with a body", FakeResponse(404, "<html>not here</html>", "text/html"), false},
        {"empty 200", FakeResponse(200, QByteArray(), "image/png"), false},
        {"200 not a picture", FakeResponse(200, "<html>oops</html>", "text/html"), false},
    };
    for (const auto &c : cases) {
        // Removes the icons of the previous case. Otherwise the manager would find them present,
        // and the file check at the end would see the first case's icon0.png.
        QDir(Utility::AppDocumentSmileDir()).removeRecursively();
        serveIcons(c.answer);
        mFinished = 0;
        SmiliesManager manager;
        manager.setPlistPath(writeList(1, 3));
        manager.setDelegate(this);
        // False means that the icons are not all there yet and a download has begun; the delegate
        // hears once when it ends.
        EXPECT_FALSE(manager.startDownloadIcons()) << c.what;
        ASSERT_TRUE(test::waitUntil([&] { return mFinished == 1; })) << c.what;
        // Ready means that every icon has been dealt with, not that every icon was stored. With
        // three refused answers the manager is ready and has given up 3.
        EXPECT_TRUE(manager.isReady()) << c.what;
        EXPECT_EQ(manager.givenUp(), c.stored ? 0u : 3u) << c.what;
        EXPECT_EQ(QFile::exists(QDir(Utility::AppDocumentSmileDir()).filePath(u"icon0.png"_s)), c.stored) << c.what;
    }
}

TEST_F(SmiliesTest, ATimedOutIconIsTriedThreeTimesThenGivenUp)
{
    // Routes are tried newest first: the stalled icon's after the others'.
    serveIcons(FakeResponse::bytes(png(), "image/png"));
    // Added after the general route, so it wins for 0.png only; 1.png still gets its picture.
    mFake.route("GET", kIconHost, u"/s/0.png"_s)->respond(FakeResponse::stall());
    // The tries are counted as their time-outs end them: a try that times
    // out before its request reaches the service (a busy machine) is a try.
    struct CountingManager : SmiliesManager
    {
        int timeOuts = 0;
        void WOptionResult(HttpRequest *request, const std::optional<QByteArray> &result,
                           const std::optional<HttpError> &error) override
        {
            if (request->originalURL().path() == u"/s/0.png"_s && error && error->isTimedOut())
                ++timeOuts;
            SmiliesManager::WOptionResult(request, result, error);
        }
    } manager;
    manager.setPlistPath(writeList(1, 2));
    // Three tries of 0.2 seconds take about 0.6 seconds, well within the wait of 5000 below.
    manager.setTimeOutSeconds(0.2);
    manager.setDelegate(this);
    manager.startDownloadIcons();
    ASSERT_TRUE(test::waitUntil([&] { return mFinished == 1; }, 5000));
    EXPECT_EQ(manager.timeOuts, SmiliesManager::kTries);
    int tries = 0;
    for (const FakeRequest &r : mFake.requests())
        tries += r.path() == u"/s/0.png"_s;
    // Only an upper bound, because a try can time out before its request arrives. The exact number
    // is checked by the time-outs above.
    EXPECT_LE(tries, SmiliesManager::kTries);
    EXPECT_EQ(manager.givenUp(), 1u);
    EXPECT_TRUE(manager.isReady());
}

TEST_F(SmiliesTest, WithEveryIconPresentThePanelShowsWithoutARequest)
{
    // Two pages of 20, so the files icon0.png to icon39.png must all be there before the view is
    // made.
    const QString list = writeList(2, 20);
    for (int i = 0; i < 40; ++i) {
        QFile icon(QDir(Utility::AppDocumentSmileDir()).filePath(u"icon%1.png"_s.arg(i)));
        ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
        // Every third icon is 32 pixels wide instead of 24, so the layout checks below see mixed
        // sizes.
        icon.write(png(i % 3 == 0 ? 32 : 24));
    }
    SmiliesView view(nullptr, list);
    view.setDelegate(this);
    view.resize(320, 216);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !view.visiblePages().isEmpty(); }));
    EXPECT_TRUE(mFake.requests().isEmpty());
    EXPECT_EQ(view.pageCount(), 2);
    EXPECT_TRUE(view.pageController()->isVisible());

    SmilesPanel *first = view.visiblePages().first();
    const QList<QPushButton *> buttons = first->findChildren<QPushButton *>();
    ASSERT_EQ(buttons.size(), 20);
    QList<int> tags;
    for (QPushButton *b : buttons)
        tags << b->property("tag").toInt();
    // The order in which findChildren() returns the buttons is not relied on: sorted, the tags
    // must be exactly 0 to 19.
    std::sort(tags.begin(), tags.end());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(tags[i], i);
    // Every button stays inside the page, 10 points from its left edge.
    for (QPushButton *b : buttons) {
        EXPECT_GE(b->x(), SmilesPanel::kSpacing);
        EXPECT_LE(b->geometry().right(), first->width());
    }

    buttons[5]->click();
    ASSERT_EQ(mTyped.size(), 1);
    // The expected text is worked out from the clicked button's own tag, since buttons[5] need not
    // be the sixth smiley.
    EXPECT_EQ(mTyped.first(), u"[s%1]"_s.arg(buttons[5]->property("tag").toInt()));

    for (const bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        view.updateBackground();
        test::saveScreenshot(&view, night ? u"smilies-panel-night"_s : u"smilies-panel-day"_s);
    }
    // The fixture's TearDown() does not touch the settings, so day colours are restored here.
    Settings::defaultSetting()->setNight(false);

    // Past half a page the page control moves on, and the second page is
    // made when it comes into view.
    view.scrollView()->setContentOffset(QPointF(170, 0));
    EXPECT_EQ(view.currentPageIndex(), 1);
    EXPECT_EQ(view.pageController()->currentPage(), 1);
    EXPECT_TRUE(view.isDisplayingPageForIndex(1));
    view.scrollView()->setContentOffset(QPointF(320, 0));
    EXPECT_FALSE(view.isDisplayingPageForIndex(0));
    mTyped.clear();
    // The tap's number counts within the current page: page 1 with 20 per page gives 1 * 20 + 3 =
    // 23. Number 99 is beyond the page, so it types nothing and the count stays at 1.
    view.didSmileTap(3);
    EXPECT_EQ(mTyped, QStringList{u"[s23]"_s});
    view.didSmileTap(99);
    EXPECT_EQ(mTyped.size(), 1);
}

TEST_F(SmiliesTest, AMissingOrBrokenListGivesAnEmptyPanel)
{
    SmiliesManager missing;
    missing.setPlistPath(QDir(mHome.path()).filePath(u"none.plist"_s));
    EXPECT_TRUE(missing.getAllSmilePages().isEmpty());
    const QString broken = QDir(mHome.path()).filePath(u"broken.plist"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Cut off in the middle of a value, with a string where the list of pages belongs. It must
    // give an empty result, just like a file that does not exist.
    file.write("<plist><dict><key>sm_pages</key><string>no");
    file.close();
    SmiliesManager bad;
    bad.setPlistPath(broken);
    EXPECT_TRUE(bad.getAllSmilePages().isEmpty());
}

TEST(SmileIcon, NamesStayInsideTheSmiliesFolder)
{
    test::ScopedHome home;
    platform::ScopedUserDefaults defaults;
    // The name becomes part of a file path. One that steps up, names a subfolder or is empty gives
    // a null path, while a plain name like "sm_1.png" ends up in the smiles folder.
    for (const QString &name : {u"../x.png"_s, u"a/b.png"_s, u".."_s, QString()}) {
        Smile smile;
        smile.name = name;
        EXPECT_TRUE(smile.imagePath().isNull()) << name.toStdString();
    }
    Smile ok;
    ok.name = u"sm_1.png"_s;
    EXPECT_TRUE(ok.imagePath().endsWith(u"/smiles/sm_1.png"_s));
}

TEST(ShippedSmilies, TheListReadsAndTheSampleServesItsIcons)
{
    // No path is set, so the manager reads its default list.
    SmiliesManager manager;
    const auto &pages = manager.getAllSmilePages();
    ASSERT_EQ(pages.size(), 2);
    for (const auto &page : pages) {
        for (const SmilePtr &smile : page) {
            EXPECT_FALSE(smile->text.isEmpty());
            const QUrl url(smile->url);
            // The sample folder is laid out by host and then path, so an icon's address maps
            // straight to a file. A smiley added to the list needs its picture put there too.
            EXPECT_TRUE(QFile::exists(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR "/") + url.host() + url.path()))
                << smile->url.toStdString();
        }
    }
}

} // namespace
