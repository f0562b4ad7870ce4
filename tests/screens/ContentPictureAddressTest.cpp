// The pictures whose addresses come from a list, a page or an ad, fetched by
// the client itself: a list thumbnail, a picture list's item, a news
// thumbnail, a page's row icon, a poster's face and an ad's icon. Each asks
// the one address rule: an address on this machine, straight, under a
// "localhost." name or by a redirect of a public picture host, is never
// requested, and the picture ends as failed, as after a network failure.
#include "FakeService.h"
#include "forum/model/BBSAuthor.h"
#include "forum/model/BBSNews.h"
#include "forum/model/BBSPicItem.h"
#include "foundation/net/HttpRequest.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/AdMediationClient.h"
#include "screens/account/UserAccountViewController.h"
#include "screens/browse/ListImageLoader.h"
#include "screens/thread/CacheImage.h"
#include "screens/thread/IconDownloader.h"
#include "shell/ads/AdCenter.h"
#include "shell/ads/LocalAdMediationClient.h"
#include "shell/ads/VTAdsCell.h"
#include "support/SolidPng.h"
#include "support/TestSupport.h"
#include "uikit/LocalHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Both host names exist as routes of the fake service; requests for them reach it through the
// application proxy that SetUp installs.
const QString kPictureHost = QStringLiteral("img.dravik.example");
const QString kAdHost = QStringLiteral("ads.dravik.example");
// Differs from the 3x3 placeholder in listThumbnail, so a picture's size alone tells which of the
// two a view shows.
const QSize kPictureSize(8, 6);

// How one load ended.
struct Outcome
{
    // Kept apart from picture: a load that hangs and a load that fails both leave picture false,
    // and only this flag tells them apart.
    bool ended = false;
    bool picture = false;
};

// Each static helper, and adIcon, drives one loader through a single load and reduces what it
// shows to an Outcome, so the test can run every loader over the same addresses.
class ContentPictureAddress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake must be listening before its proxy settings are read on the next line.
        ASSERT_TRUE(mFake.start());
        mProxy.emplace(mFake.networkProxy());
        const QByteArray png = test::solidPng(kPictureSize, Qt::blue);
        // The same valid image is served on loopback, so a loader that did ask there would end
        // with a picture and fail the test. A missing file would have hidden the request behind an
        // ordinary failure.
        mServer.setRoute("/pic.png", png, 200, "image/png");
        mFake.route("GET", kPictureHost, QStringLiteral("/ok.png"))
            ->respond(FakeResponse::bytes(png, "image/png"));
        mMoved = mFake.route("GET", kPictureHost, QStringLiteral("/moved.png"));
        // The public host answers with a redirect to the loopback server, so the first address
        // passes the rule and the second must be judged on its own.
        mMoved->respond(FakeResponse::redirect(mServer.url(QStringLiteral("/pic.png")).toEncoded()));
        // Has no answer yet: adIcon sets one before each load, with the address under test in it.
        mNative = mFake.route("GET", kAdHost, QStringLiteral("/native"));
        mPreviousAds =
            platform::AdMediationClient::setShared(std::make_shared<LocalAdMediationClient>(kAdHost));
    }

    // Undoes what outlives a test object: the ad centre, the shared ad client and the
    // application's proxy.
    void TearDown() override
    {
        AdCenter::releaseCenter();
        platform::AdMediationClient::setShared(mPreviousAds);
        mProxy.reset();
    }

    static Outcome listThumbnail(const QString &address)
    {
        QLabel view;
        QImage placeholder(3, 3, QImage::Format_RGB32);
        placeholder.fill(Qt::red);
        ListImageLoader *loader = ListImageLoader::shared();
        loader->load(&view, address, QStringLiteral("http://bbs.dravik.example/list.html"), placeholder);
        Outcome outcome;
        // Waits for the address to leave the loader's fetches, which is also true at once for one
        // that was never put in flight.
        outcome.ended = test::waitUntil([&] { return !loader->isFetching(address); }, 10000);
        const QSize shown = view.pixmap().size();
        outcome.picture = shown == kPictureSize;
        EXPECT_TRUE(outcome.picture || shown == QSize(3, 3)) << "the placeholder stays";
        return outcome;
    }

    // Counts both delegate calls, since a load must report exactly one end: two reports would be
    // as wrong as none.
    static Outcome pictureItem(const QString &address)
    {
        struct Delegate : BBSPicItemDelegate
        {
            int finished = 0;
            int failed = 0;
            void photoDidFinishLoading(BBSPicItem *) override { ++finished; }
            void photoDidFailToLoad(BBSPicItem *) override { ++failed; }
        } delegate;
        BBSPicItem item;
        item.setPhotoURL(address);
        item.setDelegate(&delegate);
        item.obtainImage();
        Outcome outcome;
        outcome.ended = test::waitUntil([&] { return delegate.finished + delegate.failed > 0; }, 10000);
        // A finish report is not enough; the item must also hold the served image, recognised by
        // its size.
        outcome.picture = delegate.finished == 1 && item.image().size() == kPictureSize;
        EXPECT_EQ(delegate.finished + delegate.failed, 1);
        // Detached before the locals go, so nothing the item does while it is destroyed can reach
        // the counters.
        item.setDelegate(nullptr);
        return outcome;
    }

    static Outcome newsThumbnail(const QString &address)
    {
        BBSNews news;
        news.setThumbnail(address);
        std::optional<QVariantMap> told;
        QObject owner;
        platform::NotificationCenter::defaultCenter()->addObserver(
            &owner, BBSNews::kDownloadThumbnailNotification, [&](const platform::Notification &notification) {
                // The observer hears this notification from whichever news item posts it, so the
                // sender is compared before the answer is kept.
                if (notification.object.value<QObject *>() == &news)
                    told = notification.userInfo;
            });
        news.downloadThumbnailInBackground();
        Outcome outcome;
        outcome.ended = test::waitUntil([&] { return told.has_value(); }, 10000);
        if (outcome.ended) {
            outcome.picture = told->value(QStringLiteral("image")).value<QImage>().size() == kPictureSize;
            // The notification must carry an error exactly when it carries no picture, so a
            // listener can rely on either key.
            EXPECT_EQ(told->contains(QStringLiteral("error")), !outcome.picture);
        }
        return outcome;
    }

    static Outcome rowIcon(const QString &address)
    {
        struct Delegate : IconDownloaderDelegate
        {
            QList<int> rows;
            void appImageDidLoad(int row) override { rows << row; }
        } delegate;
        auto image = CacheImagePtr::create();
        image->setImageURL(address);
        IconDownloader downloader;
        downloader.setCacheImage(image);
        // A row other than 0, so that the delegate's list proves the number was handed back and is
        // not a default.
        downloader.setIndexPathInTableView(3);
        downloader.setDelegate(&delegate);
        downloader.startDownload();
        Outcome outcome;
        outcome.ended = test::waitUntil([&] { return !downloader.isDownloading(); }, 10000);
        outcome.picture = image->image().size() == kPictureSize;
        // A failed download tells nobody.
        EXPECT_EQ(delegate.rows, outcome.picture ? QList<int>{3} : QList<int>{});
        return outcome;
    }

    static Outcome posterFace(const QString &address)
    {
        auto author = BBSAuthorPtr(new BBSAuthor);
        author->setAuthor_name(QStringLiteral("旅人"));
        author->setAuthor_face(address);
        UserAccountViewController centre;
        centre.setAuthor(author);
        // Asking for the view builds the screen and starts the face request; the author must be
        // set before it.
        centre.view();
        // A finished request is let go after its picture is shown.
        const QPointer<HttpRequest> face = centre.facePhotoRequest();
        EXPECT_FALSE(face.isNull());
        Outcome outcome;
        // The pointer turns null when the request is deleted, so a request already let go counts
        // as ended too.
        outcome.ended = test::waitUntil([&] { return !face || face->isFinished(); }, 10000);
        // No size is compared here: a pixmap of whatever size counts as the face, and a failed
        // load must leave the view without one.
        outcome.picture = !centre.imageView()->pixmap().isNull();
        return outcome;
    }

    // Not static like the others, because it rewrites the fixture's ad route; the loader table
    // therefore wraps it in a lambda.
    Outcome adIcon(const QString &address)
    {
        mNative->respond(FakeResponse::json(
            QJsonDocument(
                QJsonObject{{QStringLiteral("title"), QStringLiteral("样例应用")},
                            {QStringLiteral("landing_url"), QStringLiteral("http://www.dravik.example/")},
                            {QStringLiteral("icon"), QJsonObject{{QStringLiteral("url"), address}}}})
                .toJson(QJsonDocument::Compact)));
        AdCenter::defaultCenter()->setCellAdsID(QStringLiteral("cells"));
        VTAdsCell cell;
        cell.setEnableImage(true);
        cell.resize(320, int(VTAdsCell::CellHeight()));
        Outcome outcome;
        // The order matters: before the ad arrives no icon is loading either, so the second wait
        // alone could end too early.
        outcome.ended = test::waitUntil([&] { return cell.isReady(); }, 10000) &&
                        test::waitUntil([&] { return !cell.isLoadingIcon(); }, 10000);
        outcome.picture = !cell.imgView()->pixmap().isNull();
        cell.stop();
        return outcome;
    }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    FakeService mFake;
    // Optional because the proxy can only be made once mFake has started, which is after the
    // members are constructed.
    std::optional<test::ScopedApplicationProxy> mProxy;
    uikittest::LocalHttpServer mServer;
    std::shared_ptr<FakeRoute> mMoved;
    std::shared_ptr<FakeRoute> mNative;
    std::shared_ptr<platform::AdMediationClient> mPreviousAds;
};

TEST_F(ContentPictureAddress, APictureOnThisMachineIsNeverAskedAndFails)
{
    // Only the host is swapped; the port and path stay, so the name still points at the running
    // loopback server.
    QString trailingDot = mServer.url(QStringLiteral("/pic.png")).toString();
    trailingDot.replace(QLatin1String("127.0.0.1"), QLatin1String("pictures.localhost."));
    const struct
    {
        const char *name;
        QString address;
        bool loads;
    } addresses[] = {
        {"a public picture host", QStringLiteral("http://%1/ok.png").arg(kPictureHost), true},
        {"loopback", mServer.url(QStringLiteral("/pic.png")).toString(), false},
        {"a name under localhost with its trailing dot", trailingDot, false},
        {"a public host's redirect to loopback", QStringLiteral("http://%1/moved.png").arg(kPictureHost),
         false},
    };
    // One signature for six different loaders, which gives 6 x 4 = 24 loads, of which the six from
    // the public host's own picture succeed.
    const struct
    {
        const char *name;
        std::function<Outcome(const QString &)> load;
    } loaders[] = {
        {"list thumbnail", listThumbnail},
        {"picture list item", pictureItem},
        {"news thumbnail", newsThumbnail},
        {"row icon", rowIcon},
        {"poster's face", posterFace},
        {"ad icon", [this](const QString &address) { return adIcon(address); }},
    };
    // Each loader meets the redirecting address once in its four loads, which is why the route
    // must count six hits afterwards.
    for (const auto &loader : loaders) {
        for (const auto &address : addresses) {
            SCOPED_TRACE(std::string(loader.name) + ", " + address.name);
            const Outcome outcome = loader.load(address.address);
            EXPECT_TRUE(outcome.ended);
            EXPECT_EQ(outcome.picture, address.loads);
        }
    }
    // The public host's redirect was asked, and every loader stopped at it.
    EXPECT_EQ(mMoved->hits(), int(std::size(loaders)));
    // Counts connections and not requests, so even a socket opened and dropped before asking would
    // show.
    EXPECT_EQ(mServer.connections(), 0);
    // Nor did the proxy get them.
    EXPECT_TRUE(mFake.requests(QStringLiteral("127.0.0.1")).isEmpty());
    EXPECT_TRUE(mFake.requests(QStringLiteral("pictures.localhost")).isEmpty());
}

} // namespace
