// Picture and news items: equality, archives, and their picture downloads
// through the fake service.
#include "forum/model/BBSPicItem.h"
#include "forum/model/BBSCoder.h"
#include "forum/model/BBSNews.h"
#include "forum/model/Settings.h"
#include "foundation/net/HttpRequest.h"
#include "platform/AppFolders.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include "FakeService.h"
#include "support/SolidPng.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// The odd size of 4 x 3 is what the download tests look for later, to know that this very picture
// was fetched and decoded.
QByteArray pngBytes()
{
    return test::solidPng(QSize(4, 3), Qt::red);
}

QSharedPointer<BBSPicItem> picItem(const QString &url, const QString &title, const QString &photo)
{
    auto item = QSharedPointer<BBSPicItem>::create();
    item->setUrlString(url);
    item->setTitle(title);
    item->setPhotoURL(photo);
    return item;
}

TEST(PicItemModel, EqualByAddressElseTitleOrPicture)
{
    // A null string stands for a field that was never set.
    const QString none;
    struct Case
    {
        const char *name;
        QSharedPointer<BBSPicItem> receiver;
        QSharedPointer<BBSPicItem> other;
        bool equal;
    };
    // The receiver's address picks the rule. With one, only the addresses count: "u" against "v"
    // is unequal although title and picture match. Without one, an equal title is enough, then an
    // equal picture, and the other item's address is ignored, as in the third case. Two null
    // strings compare equal in Qt, so the last case needs the model to leave missing texts out of
    // the comparison.
    const Case cases[] = {
        {"same address, other title and picture", picItem("u", "a", "p"), picItem("u", "b", "q"), true},
        {"address decides alone", picItem("u", "a", "p"), picItem("v", "a", "p"), false},
        {"no address: same title", picItem(none, "a", "p"), picItem("v", "a", "q"), true},
        {"no address, other title: same picture", picItem(none, "a", "p"), picItem(none, "b", "p"), true},
        {"no address, nothing shared", picItem(none, "a", "p"), picItem(none, "b", "q"), false},
        {"missing texts equal nothing", picItem(none, none, none), picItem(none, none, none), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.receiver->isEqual(c.other.data()), c.equal);
    }
    // The receiver's class decides: a plain item is not a picture item.
    BBSItem plain;
    plain.setUrlString(QStringLiteral("u"));
    EXPECT_FALSE(picItem("u", "a", "p")->isEqual(&plain));
    // Equality is not symmetric between the classes: with the same address "u", the plain item
    // accepts the picture item but not the other way round. The order of the two matters when
    // kinds are mixed.
    EXPECT_TRUE(plain.isEqual(picItem("u", "a", "p").data()));
}

TEST(PicItemModel, ArchivesKeepTheirKindAndOnlyTheStoredFields)
{
    auto pic = picItem("http://bbs.dravik.example/post-1.shtml", "图", "http://img.dravik.example/a.png");
    pic->setPhotoImage(QImage(2, 2, QImage::Format_RGB32));
    const QVariantMap coder = BBSCoder::archive(*pic);
    // The picture address is stored under "imageURL", not under the property's own name. Archives
    // are read back by key, so a renamed key would lose the address of items stored earlier.
    EXPECT_EQ(coder.value(QStringLiteral("imageURL")).toString(),
              QStringLiteral("http://img.dravik.example/a.png"));
    EXPECT_FALSE(coder.contains(QStringLiteral("photoURL")));
    // Unarchived as the base type and then cast down, which shows that the archive itself carries
    // the concrete class and the caller need not know it.
    const auto back = BBSCoder::unarchive<BBSItem>(coder).dynamicCast<BBSPicItem>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->photoURL(), pic->photoURL());
    EXPECT_EQ(back->title(), QStringLiteral("图"));
    // The image set above is left out of the archive, so a restored item has the address only and
    // must download again.
    EXPECT_FALSE(back->isImageAvailable());

    BBSNews news;
    news.setUrlString(QStringLiteral("http://www.dravik.example/news/1"));
    news.setPhoto(QStringLiteral("http://img.dravik.example/n.png"));
    news.setThumbnail(QStringLiteral("http://img.dravik.example/t.png"));
    news.setPhotoWidth(640);
    news.setPhotoHeight(480);
    news.setThumbWidth(80);
    news.setThumbHeight(60);
    // Layout and cached image are set just to show that they don't survive: the copy below has an
    // invalid layout and a null image, while addresses and sizes come back.
    news.setLayout(42);
    news.setCacheImage(QImage(1, 1, QImage::Format_RGB32));
    const auto copy = BBSCoder::unarchive<BBSItem>(BBSCoder::archive(news)).dynamicCast<BBSNews>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->photo(), news.photo());
    EXPECT_EQ(copy->thumbnail(), news.thumbnail());
    EXPECT_EQ(copy->photoWidth(), 640);
    EXPECT_EQ(copy->photoHeight(), 480);
    EXPECT_EQ(copy->thumbWidth(), 80);
    EXPECT_EQ(copy->thumbHeight(), 60);
    EXPECT_FALSE(copy->layout().isValid());
    EXPECT_TRUE(copy->cacheImage().isNull());
    // Old archives without the optional keys read as blank.
    const auto old =
        BBSCoder::unarchive<BBSItem>(QVariantMap{{BBSCoder::kClassKey, QStringLiteral("BBSNews")},
                                                 {QStringLiteral("title"), QStringLiteral("旧")}})
            .dynamicCast<BBSNews>();
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->photo().isNull());
    EXPECT_EQ(old->photoWidth(), 0);
}

// Records the delegate calls.
class RecordingDelegate : public BBSPicItemDelegate
{
public:
    // The lists hold plain pointers for comparing identity and own nothing. Their lengths also
    // tell how many times each call was made.
    void photoDidFinishLoading(BBSPicItem *item) override { finished.append(item); }
    void photoDidFailToLoad(BBSPicItem *item) override { failed.append(item); }
    QList<BBSPicItem *> finished;
    QList<BBSPicItem *> failed;
};

// Sends the application's requests through the fake service's proxy, so addresses on
// img.dravik.example are answered by the routes a test sets up. Downloads are asynchronous: a test
// starts one, then waits on the delegate's lists or on the item's state.
class PicItemDownload : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so nothing is fetched without the proxy in
        // place. TearDown still runs, and resetting an empty optional does nothing.
        ASSERT_TRUE(mFake.start());
        mProxy.emplace(mFake.networkProxy());
    }
    void TearDown() override
    {
        mProxy.reset();
        // The time-out is static and so shared by all picture items. Without this, the 0.2 seconds
        // set in one test would carry over into the next ones.
        BBSPicItem::setDownloadTimeOutSeconds(60);
    }

    QSharedPointer<BBSPicItem> item(const QString &path)
    {
        auto pic = QSharedPointer<BBSPicItem>::create();
        pic->setPhotoURL(QStringLiteral("http://img.dravik.example") + path);
        // The item is given the address of a fixture member, which outlives the items a test body
        // holds.
        pic->setDelegate(&mDelegate);
        return pic;
    }

    // Members are destroyed in reverse order, so the home and the defaults outlast the service,
    // and the service outlasts the proxy that leads to it.
    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    FakeService mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
    RecordingDelegate mDelegate;
};

TEST_F(PicItemDownload, FetchedOnceWithItsOwnAddressAsReferer)
{
    auto route = mFake.route("GET", QStringLiteral("img.dravik.example"), QStringLiteral("/a.png"));
    route->respond(FakeResponse::bytes(pngBytes(), "image/png"));
    auto pic = item(QStringLiteral("/a.png"));
    // Returns at once with the request under way; the picture arrives while waitUntil runs.
    pic->obtainImage();
    EXPECT_TRUE(pic->workingInBackground());
    EXPECT_TRUE(pic->postRequest());
    pic->obtainImage(); // running: nothing more
    ASSERT_TRUE(test::waitUntil([&] { return !mDelegate.finished.isEmpty(); }));
    EXPECT_EQ(mDelegate.finished, QList<BBSPicItem *>{pic.data()});
    EXPECT_TRUE(mDelegate.failed.isEmpty());
    EXPECT_TRUE(pic->isImageAvailable());
    EXPECT_EQ(pic->image().size(), QSize(4, 3));
    // The request is let go after its signal.
    ASSERT_TRUE(test::waitUntil([&] { return !pic->workingInBackground(); }));
    EXPECT_FALSE(pic->postRequest());

    pic->obtainImage(); // the image is there: nothing
    // Three calls to obtainImage so far, but one hit: the second found a request running and the
    // third found the image present.
    EXPECT_EQ(route->hits(), 1);
    const FakeRequest sent = mFake.requests().first();
    EXPECT_EQ(sent.header("Referer"), QByteArray("http://img.dravik.example/a.png"));

    // Dropping the photo allows a new fetch.
    pic->releasePhoto();
    EXPECT_FALSE(pic->isImageAvailable());
    pic->obtainImage();
    // The delegate's list is never cleared, so two entries mean one finished call for each of the
    // two fetches.
    ASSERT_TRUE(test::waitUntil([&] { return mDelegate.finished.size() == 2; }));
    EXPECT_EQ(route->hits(), 2);
}

TEST_F(PicItemDownload, FailuresAndAnswersThatAreNoPicture)
{
    // The answer breaks off before the picture is complete, which has to count as a failure and
    // not as a picture.
    mFake.route("GET", QStringLiteral("img.dravik.example"), QStringLiteral("/broken.png"))
        ->respond(FakeResponse::bytes(pngBytes(), "image/png").withResetAfter(2));
    auto broken = item(QStringLiteral("/broken.png"));
    broken->obtainImage();
    ASSERT_TRUE(test::waitUntil([&] { return !mDelegate.failed.isEmpty(); }));
    EXPECT_EQ(mDelegate.failed, QList<BBSPicItem *>{broken.data()});
    EXPECT_FALSE(broken->isImageAvailable());
    ASSERT_TRUE(test::waitUntil([&] { return !broken->workingInBackground(); }));

    // A page where the picture should be: neither call, the request let go.
    auto route = mFake.route("GET", QStringLiteral("img.dravik.example"), QStringLiteral("/page.png"));
    route->respond(FakeResponse::html(QStringLiteral("<p>not found</p>"), "utf-8").withStatus(404));
    // The delegate hears nothing of this answer, so the wait goes by the route's hit and the end
    // of the request. The one failure counted below is still that of the broken picture.
    auto page = item(QStringLiteral("/page.png"));
    page->obtainImage();
    ASSERT_TRUE(test::waitUntil([&] { return route->hits() == 1 && !page->workingInBackground(); }));
    EXPECT_EQ(mDelegate.failed.size(), 1);
    EXPECT_TRUE(mDelegate.finished.isEmpty());

    // No address: no request.
    BBSPicItem empty;
    empty.obtainImage();
    EXPECT_FALSE(empty.workingInBackground());
    EXPECT_FALSE(empty.postRequest());
}

TEST_F(PicItemDownload, ReleasingCancelsWithoutTellingTheDelegate)
{
    // The route never answers, so the download is certain to be still running when it is released.
    mFake.route("GET", QStringLiteral("img.dravik.example"), QStringLiteral("/slow.png"))
        ->respond(FakeResponse::stall());
    auto pic = item(QStringLiteral("/slow.png"));
    pic->obtainImage();
    // Waits until the service has seen the request, so that what gets cancelled is a request
    // really on its way.
    ASSERT_TRUE(mFake.waitForRequests(1));
    // A QPointer turns null when its object is deleted, which lets the test watch the deletion
    // without touching a dangling pointer.
    QPointer<HttpRequest> request = pic->postRequest();
    ASSERT_TRUE(request);
    pic->releasePhoto();
    EXPECT_FALSE(pic->workingInBackground());
    EXPECT_FALSE(pic->postRequest());
    // Deleted later, outside any signal of its own.
    ASSERT_TRUE(test::waitUntil([&] {
        // Deferred deletions are not delivered by processEvents() alone, so they are sent by hand;
        // otherwise the wait could run out with the request still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return request.isNull();
    }));
    // Gives a late signal one more chance to arrive before the delegate is checked for silence.
    QCoreApplication::processEvents();
    EXPECT_TRUE(mDelegate.failed.isEmpty());
    EXPECT_TRUE(mDelegate.finished.isEmpty());

    // Going away mid-download is safe, and a short time-out fails the fetch.
    BBSPicItem::setDownloadTimeOutSeconds(0.2);
    auto gone = item(QStringLiteral("/slow.png"));
    gone->obtainImage();
    gone.reset();
    auto timed = item(QStringLiteral("/slow.png"));
    timed->obtainImage();
    ASSERT_TRUE(test::waitUntil([&] { return mDelegate.failed.size() == 1; }));
    // The dropped item was started first, so a failure still reported for it would most likely
    // stand at the head of the list. Only the item that is still alive may be there.
    EXPECT_EQ(mDelegate.failed.first(), timed.data());
}

class PicItemNews : public PicItemDownload
{
protected:
    // The notifications of `name` about `news`, collected.
    QList<platform::Notification> observe(const QString &name, BBSNews *news)
    {
        // Notifications come in after this method has returned, so they are gathered in the
        // fixture's list, and tests read them from there.
        QList<platform::Notification> *seen = &mSeen;
        platform::NotificationCenter::defaultCenter()->addObserver(
            &mOwner, name, [seen](const platform::Notification &n) { seen->append(n); },
            QVariant::fromValue(static_cast<QObject *>(news)));
        return {};
    }

    QObject mOwner;
    QList<platform::Notification> mSeen;
};

TEST_F(PicItemNews, PhotoArrivesThroughANotification)
{
    mFake.route("GET", QStringLiteral("img.dravik.example"), QStringLiteral("/n.png"))
        ->respond(FakeResponse::bytes(pngBytes(), "image/png"));
    auto news = QSharedPointer<BBSNews>::create();
    news->setPhoto(QStringLiteral("http://img.dravik.example/n.png"));
    observe(BBSNews::kDownloadPhotoNotification, news.data());

    // The day or night setting picks the loading picture, so it is fixed before the comparison.
    Settings::defaultSetting()->setNight(false);
    const QImage loading = news->getPhoto();
    EXPECT_EQ(loading, QImage(platform::AppFolders::resource(QStringLiteral("photo_loading.png"))));
    EXPECT_FALSE(loading.isNull());
    ASSERT_TRUE(test::waitUntil([&] { return !mSeen.isEmpty(); }));
    // Refers into the list, so it must not be used once the second notification below has been
    // appended.
    const platform::Notification &arrived = mSeen.first();
    EXPECT_EQ(arrived.name, QStringLiteral("vantrel_download_photo"));
    EXPECT_EQ(arrived.userInfo.value(QStringLiteral("image")).value<QImage>().size(), QSize(4, 3));
    EXPECT_TRUE(arrived.userInfo.value(QStringLiteral("finished")).toBool());
    EXPECT_FALSE(arrived.userInfo.contains(QStringLiteral("error")));
    // The item keeps no copy: the next call fetches again.
    EXPECT_TRUE(news->cacheImage().isNull());
    news->getPhoto();
    ASSERT_TRUE(test::waitUntil([&] { return mSeen.size() == 2; }));

    // A cached picture is answered as it is.
    const QImage cached(5, 5, QImage::Format_RGB32);
    news->setCacheImage(cached);
    EXPECT_EQ(news->getPhoto(), cached);
}

TEST_F(PicItemNews, ThumbnailFailureAndAddressesThatStartNothing)
{
    mFake.route("GET", QStringLiteral("img.dravik.example"), QStringLiteral("/t.png"))
        ->respond(FakeResponse::bytes(pngBytes(), "image/png").withResetAfter(1));
    auto news = QSharedPointer<BBSNews>::create();
    news->setThumbnail(QStringLiteral("http://img.dravik.example/t.png"));
    observe(BBSNews::kDownloadThumbnailNotification, news.data());

    Settings::defaultSetting()->setNight(true);
    EXPECT_EQ(news->getThumbnail(),
              QImage(platform::AppFolders::resource(QStringLiteral("thumbnail_loading_nt.png"))));
    // The settings object is shared, so night mode is put back at once. The expectation above is
    // not fatal, so this line is reached even when it fails.
    Settings::defaultSetting()->setNight(false);
    ASSERT_TRUE(test::waitUntil([&] { return !mSeen.isEmpty(); }));
    EXPECT_FALSE(mSeen.first().userInfo.contains(QStringLiteral("image")));
    EXPECT_TRUE(mSeen.first().userInfo.contains(QStringLiteral("error")));
    // "finished" is true after a failure as well as after a success. It says only that the
    // download has ended; whether "image" or "error" is present tells how.
    EXPECT_TRUE(mSeen.first().userInfo.value(QStringLiteral("finished")).toBool());

    // No address: no picture at all; addresses that are no web address: the
    // loading picture, but nothing is fetched.
    BBSNews blank;
    EXPECT_TRUE(blank.getPhoto().isNull());
    EXPECT_TRUE(blank.getThumbnail().isNull());
    // The thumbnail's request is already counted, so the check after the loop asks for one more
    // than this and expects the wait to run out.
    const int before = mFake.requests().size();
    for (const char *address : {"not an address", "ftp://img.dravik.example/x.png", "file:///etc/passwd"}) {
        BBSNews odd;
        odd.setPhoto(QString::fromLatin1(address));
        EXPECT_FALSE(odd.getPhoto().isNull()) << address;
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(mFake.waitForRequests(before + 1, 200));
}

} // namespace
