/*
 * Tests the download queue: requests go into a DownloadImage, run a limited number at a time
 * against the fake service, and each outcome reaches the delegate with the request's user info.
 * RecordingDelegate gathers the outcomes and the tests compare them with the requests the service
 * has logged. A centre starts suspended; addOption() queues a request and starts the queue, while
 * addOptionNORun() only queues it until go(). Further tests cover the public-only switch, the
 * silence after reset() and a delegate that deletes its centre.
 */
#include "foundation/net/DownloadImage.h"

#include "NetFakeFixture.h"
#include "foundation/net/HttpRequest.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// body and error are separate optionals because both may be missing: a successful answer with an
// empty body has neither.
struct Result
{
    QVariantMap userInfo;
    std::optional<QByteArray> body;
    std::optional<HttpError> error;
};

class RecordingDelegate : public DownloadImageDelegate
{
public:
    void WOptionResult(HttpRequest *request, const std::optional<QByteArray> &result,
                       const std::optional<HttpError> &error) override
    {
        // Keeps copies and not the request pointer, so the results can be read after the callback
        // has returned.
        results.append({request->userInfo(), result, error});
    }

    QList<Result> results;
};

// The request is made on the heap and handed to a centre; the tests don't delete it afterwards.
HttpRequest *pictureRequest(const QString &path, int use)
{
    auto *request = new HttpRequest(QUrl(QStringLiteral("http://img.dravik.example") + path));
    request->addRequestHeader("Referer", "http://bbs.dravik.example/thread-7-1-1.html");
    request->setUserInfo({{QStringLiteral("type"), QStringLiteral("image")}, {QStringLiteral("use"), use}});
    return request;
}

} // namespace

TEST(NetDownloadImage, EmptyQueueAndSharedCentre)
{
    DownloadImage centre;
    EXPECT_TRUE(centre.isSuspended());
    EXPECT_EQ(centre.operationCount(), 0);
    // Cancelling and waiting on an empty queue must return at once, even though the queue is
    // suspended.
    centre.cancelAllNetWorkRequest();
    centre.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(centre.operationCount(), 0);

    EXPECT_FALSE(centre.publicOnly());
    DownloadImage *shared = DownloadImage::defaultCenter();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, DownloadImage::defaultCenter());
    // It saves the pictures of posts.
    EXPECT_TRUE(shared->publicOnly());
    RecordingDelegate delegate;
    shared->setMDelegate(&delegate);
    // Clearing takes away the shared centre and its delegate, and defaultCenter() then returns
    // null instead of making a new one.
    DownloadImage::ExistClear();
    EXPECT_EQ(DownloadImage::defaultCenter(), nullptr);
    EXPECT_EQ(shared->mDelegate(), nullptr);
}

using NetDownloadImageFake = NetFakeFixture;

TEST_F(NetDownloadImageFake, PicturesCarryTheirRefererAndUserInfo)
{
    // The prefix also matches /p/broken.gif, but the exact route added next has to answer it.
    auto picture = mFake.route("GET", "img.dravik.example", "/p/", FakeRoute::Prefix);
    picture->respond(FakeResponse::bytes("GIF89a-bytes", "image/gif"));
    // The connection breaks after 5 of the 800 bytes. The part received must not be passed on as a
    // picture, so the result has an error and no body.
    mFake.route("GET", "img.dravik.example", "/p/broken.gif")->respond(FakeResponse::bytes(QByteArray(800, 'x'), "image/gif").withResetAfter(5));

    DownloadImage centre;
    RecordingDelegate delegate;
    centre.setMDelegate(&delegate);
    centre.addOption(pictureRequest(QStringLiteral("/p/1.gif"), 0));
    centre.addOption(pictureRequest(QStringLiteral("/p/broken.gif"), 1));
    EXPECT_FALSE(centre.isSuspended());
    ASSERT_TRUE(test::waitUntil([&] { return delegate.results.size() == 2; }));
    EXPECT_EQ(centre.operationCount(), 0);

    for (const FakeRequest &logged : mFake.requests("img.dravik.example"))
        EXPECT_EQ(logged.header("Referer"), QByteArray("http://bbs.dravik.example/thread-7-1-1.html"));
    // The two downloads may finish in either order, so they are told apart by their error: if the
    // first result has one, ok is taken from index 1 and bad from index 0.
    const Result &ok = delegate.results.at(delegate.results.at(0).error ? 1 : 0);
    const Result &bad = delegate.results.at(delegate.results.at(0).error ? 0 : 1);
    EXPECT_EQ(ok.userInfo.value(QStringLiteral("use")).toInt(), 0);
    EXPECT_EQ(ok.userInfo.value(QStringLiteral("type")).toString(), QStringLiteral("image"));
    EXPECT_EQ(ok.body, QByteArray("GIF89a-bytes"));
    EXPECT_FALSE(ok.error.has_value());
    EXPECT_EQ(bad.userInfo.value(QStringLiteral("use")).toInt(), 1);
    EXPECT_FALSE(bad.body.has_value());
    ASSERT_TRUE(bad.error.has_value());
    EXPECT_EQ(bad.error->kind, HttpError::Kind::Transport);
}

// A public-only centre makes each request it takes public-only: one on this
// machine fails as refused, with nothing sent; a plain centre leaves its
// requests as they are.
TEST_F(NetDownloadImageFake, APublicOnlyCentreRefusesAddressesOnThisMachine)
{
    mFake.route("GET", "img.dravik.example", "/a.gif")->respond(FakeResponse::bytes("a", "image/gif"));
    DownloadImage centre;
    centre.setPublicOnly(true);
    RecordingDelegate delegate;
    centre.setMDelegate(&delegate);
    auto *local = new HttpRequest(QUrl(QStringLiteral("http://127.0.0.1:9/a.gif")));
    local->setUserInfo({{QStringLiteral("n"), 1}});
    auto *publicPicture = pictureRequest(QStringLiteral("/a.gif"), 0);
    centre.addOption(local);
    centre.addOption(publicPicture);
    // The flag is set while the request is being added, so it is checked before events run and the
    // requests finish.
    EXPECT_TRUE(local->publicOnly());
    EXPECT_TRUE(publicPicture->publicOnly());
    ASSERT_TRUE(test::waitUntil([&] { return delegate.results.size() == 2; }));
    for (const Result &r : delegate.results) {
        if (r.userInfo.value(QStringLiteral("n")).toInt() == 1) {
            ASSERT_TRUE(r.error.has_value());
            // A refusal is reported through the same delegate call as any failure, with its own
            // code to tell it from a broken connection.
            EXPECT_EQ(r.error->code, QNetworkReply::ContentAccessDenied);
        } else {
            EXPECT_EQ(r.body, QByteArray("a"));
        }
    }
    EXPECT_EQ(mFake.requestCount(), 1);

    DownloadImage plain;
    auto *request = pictureRequest(QStringLiteral("/a.gif"), 0);
    // Only queued and never started, so the flag can be read without a download.
    plain.addOptionNORun(request);
    EXPECT_FALSE(request->publicOnly());
}

TEST_F(NetDownloadImageFake, BodiesFromFilesAndEmptyBodies)
{
    mFake.route("GET", "img.dravik.example", "/file.png")->respond(FakeResponse::bytes("PNG-data", "image/png"));
    mFake.route("GET", "img.dravik.example", "/empty.png")->respond(FakeResponse(200));
    QTemporaryDir dir;
    DownloadImage centre;
    RecordingDelegate delegate;
    centre.setMDelegate(&delegate);
    auto *toFile = new HttpRequest(QUrl(QStringLiteral("http://img.dravik.example/file.png")));
    // The body is written to this path, yet the delegate still gets the bytes, and the file holds
    // the same ones.
    toFile->setDownloadDestinationPath(dir.filePath(QStringLiteral("icon.png")));
    toFile->setUserInfo({{QStringLiteral("n"), 1}});
    auto *empty = new HttpRequest(QUrl(QStringLiteral("http://img.dravik.example/empty.png")));
    empty->setUserInfo({{QStringLiteral("n"), 2}});
    // With one download at a time the results arrive in the order of adding, which the fixed
    // indexes below rely on.
    centre.setMaxQueueCount(1);
    centre.addOption(toFile);
    centre.addOption(empty);
    ASSERT_TRUE(test::waitUntil([&] { return delegate.results.size() == 2; }));
    EXPECT_EQ(delegate.results.at(0).userInfo.value(QStringLiteral("n")).toInt(), 1);
    EXPECT_EQ(delegate.results.at(0).body, QByteArray("PNG-data"));
    EXPECT_EQ(test::readFile(dir.filePath(QStringLiteral("icon.png"))), QByteArray("PNG-data"));
    // An empty body is told as no body at all, and it isn't an error.
    EXPECT_FALSE(delegate.results.at(1).body.has_value());
    EXPECT_FALSE(delegate.results.at(1).error.has_value());
}

TEST_F(NetDownloadImageFake, AtMostFourAtOnceAndSuspension)
{
    auto slow = mFake.route("GET", "img.dravik.example", "/slow/", FakeRoute::Prefix);
    // Stalled answers keep their places in the queue taken, so the limit can be seen without
    // racing against finishing downloads.
    slow->respond(FakeResponse::stall());

    DownloadImage centre;
    RecordingDelegate delegate;
    centre.setMDelegate(&delegate);
    for (int i = 0; i < 6; ++i)
        centre.addOptionNORun(pictureRequest(QStringLiteral("/slow/%1.jpg").arg(i), 0));
    EXPECT_TRUE(centre.isSuspended());
    EXPECT_EQ(centre.operationCount(), 6);
    // A condition that is never true makes this a plain 150 ms wait.
    test::waitUntil([] { return false; }, 150);
    EXPECT_EQ(mFake.requestCount(), 0) << "a suspended queue sends nothing";

    centre.go();
    ASSERT_TRUE(mFake.waitForRequests(4));
    // Four have arrived; the extra 200 ms give a fifth the time to show up if the limit didn't
    // hold.
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(mFake.requestCount(), 4);
    EXPECT_EQ(centre.networkQueue()->runningCount(), 4);
    // Counts running and waiting requests together: 4 + 2 = 6.
    EXPECT_EQ(centre.operationCount(), 6);

    // Suspending holds back what waits; cancelling ends all six, each told
    // as cancelled.
    centre.suspended();
    // The results are complete when the call returns, with no waiting in between, and the two
    // requests that never started are reported as well.
    centre.cancelAllNetWorkRequest();
    ASSERT_EQ(delegate.results.size(), 6);
    for (const Result &r : delegate.results) {
        ASSERT_TRUE(r.error.has_value());
        EXPECT_TRUE(r.error->isCancelled());
    }
    EXPECT_EQ(centre.operationCount(), 0);
    // The four freed places must not let the two waiting requests go out after the cancel.
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(mFake.requestCount(), 4);
}

TEST_F(NetDownloadImageFake, ResetSilencesTheQueueUntilReadly)
{
    mFake.route("GET", "img.dravik.example", "/a.gif")->respond(FakeResponse::bytes("a", "image/gif"));
    DownloadImage centre;
    RecordingDelegate delegate;
    centre.setMDelegate(&delegate);

    // After a reset the queue still takes requests and works them off, but the delegate hears
    // nothing of them.
    centre.reset();
    EXPECT_TRUE(centre.isSuspended());
    centre.addOption(pictureRequest(QStringLiteral("/a.gif"), 0));
    ASSERT_TRUE(test::waitUntil([&] { return centre.operationCount() == 0; }));
    EXPECT_TRUE(delegate.results.isEmpty());

    centre.readly();
    centre.addOption(pictureRequest(QStringLiteral("/a.gif"), 0));
    // Returns only after the result has been delivered, so the size is checked without another
    // wait.
    centre.waitUntilAllOperationsAreFinished();
    ASSERT_EQ(delegate.results.size(), 1);
    EXPECT_EQ(delegate.results.first().body, QByteArray("a"));
}

TEST_F(NetDownloadImageFake, ADelegateMayDropItsCentreInsideTheCallback)
{
    mFake.route("GET", "img.dravik.example", "/a.gif")->respond(FakeResponse::bytes("a", "image/gif"));
    // Clears its own pointer before deleting, so a second call couldn't delete the centre twice.
    // The delegate is detached first, which keeps the end of the second, unfinished request from
    // calling back into this object.
    struct Dropper : DownloadImageDelegate
    {
        DownloadImage *centre = nullptr;
        int calls = 0;
        void WOptionResult(HttpRequest *, const std::optional<QByteArray> &, const std::optional<HttpError> &) override
        {
            ++calls;
            DownloadImage *dropped = centre;
            centre = nullptr;
            if (dropped) {
                dropped->setMDelegate(nullptr);
                delete dropped;
            }
        }
    } dropper;
    dropper.centre = new DownloadImage;
    dropper.centre->setMDelegate(&dropper);
    dropper.centre->addOption(pictureRequest(QStringLiteral("/a.gif"), 0));
    dropper.centre->addOption(pictureRequest(QStringLiteral("/a.gif"), 0));
    ASSERT_TRUE(test::waitUntil([&] { return dropper.calls > 0; }));
    // Gives the second request 100 ms to report by mistake; the count must stay at the one call
    // that dropped the centre.
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(dropper.calls, 1);
}
