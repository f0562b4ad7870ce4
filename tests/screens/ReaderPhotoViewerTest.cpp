/*
 * Drives the picture viewer, its photo objects and the picture sheet against a fake service that
 * plays the picture host, checking both what a page ends up showing and which requests went out.
 * The fixture encodes its pictures once for the suite, then starts the service for each test,
 * installs the pictures and makes the service the application's proxy. A test opens a viewer,
 * turns the event loop until a page has a picture or a failure, and only then reads titles, photo
 * states and the recorded requests. The wait has to come first, because loads finish
 * asynchronously.
 */
#include "FakeReaderPages.h"
#include "FakeService.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "platform/Delayed.h"
#include "foundation/net/DownloadImage.h"
#include "foundation/net/DownloadImageDelegate.h"
#include "foundation/net/HttpRequest.h"
#include "screens/thread/ReaderPictureSheet.h"
#include "screens/thread/ZeltPhoto.h"
#include "screens/thread/ZeltPhotoBrowser.h"
#include "screens/thread/ZeltPhotoPageView.h"
#include "platform/AlertPresenter.h"
#include "platform/ScriptedAlertPresenter.h"
#include "platform/ui/Window.h"
#include "support/StandInMailClient.h"
#include "support/TestSupport.h"
#include "support/TipRecorder.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/LocalHttpServer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QString kThread = QStringLiteral("http://bbs.dravik.example/post-free-7601-1.shtml");

// The buffer writes straight into `bytes`, so the array holds the whole file once save returns.
// The format has to be named because a buffer has no file suffix to tell it from.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The hue moves by 37 degrees a number, so 1 to 5 give 37, 74, 111, 148 and 185 and the pictures
// can be told apart in a screenshot. The fitting test relies on the 600 by 400 size.
QByteArray numberedPicture(int n)
{
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 37) % 360, 160, 200));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(120);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    // Painting has to end before the image is encoded, while the painter no longer holds it.
    painter.end();
    return encoded(image, "JPG");
}

// Counts the callbacks instead of keeping a flag, so a test can tell one notification from two,
// and from none at all.
class Delegate : public ZeltPhotoDelegate
{
public:
    int finished = 0;
    int failed = 0;
    void photoDidFinishLoading(ZeltPhoto *) override { ++finished; }
    void photoDidFailToLoad(ZeltPhoto *) override { ++failed; }
};

class ReaderPhotoViewer : public ::testing::Test
{
protected:
    // Runs once for the suite, since encoding an 8000 by 8000 picture for each test would be slow.
    // Later tests depend on these values: the huge picture must be larger than
    // ZeltPhoto::kMaxDimension, and the size and colour of ok.png are compared again after
    // mailing.
    static void SetUpTestSuite()
    {
        QImage huge(8000, 8000, QImage::Format_RGB32);
        huge.fill(QColor(30, 90, 160));
        sPictures.insert(QStringLiteral("huge.png"), encoded(huge, "PNG"));
        QImage ok(320, 240, QImage::Format_RGB32);
        ok.fill(QColor(200, 120, 40));
        sPictures.insert(QStringLiteral("ok.png"), encoded(ok, "PNG"));
        for (int n = 1; n <= 5; ++n)
            sPictures.insert(QStringLiteral("pic-%1.jpg").arg(n), numberedPicture(n));
    }

    // The service has to be running before its proxy is asked for, and the pictures are installed
    // before a test can request one.
    void SetUp() override
    {
        ASSERT_TRUE(mFake.start());
        FakeReaderPages::install(mFake, sPictures, 400);
        mProxy.emplace(mFake.networkProxy());
    }
    // The viewer goes first, so that it does not outlive the proxy its loads go through.
    void TearDown() override
    {
        mViewer.reset();
        mProxy.reset();
    }

    // The thread is the default referer. Passing an empty string makes a photo whose request
    // carries none, which the bad-picture test uses.
    static ZeltPhotoPtr photo(const QString &name, const QString &referer = kThread)
    {
        ZeltPhotoPtr p = ZeltPhoto::photoWithURL(QUrl(FakeReaderPages::pictureURL(name)));
        p->setReferURL(referer);
        return p;
    }

    // The start index is set before the layout that builds the pages. The view is not shown here,
    // so the layout is run by hand. The returned pointer belongs to `mViewer`: it dies at TearDown
    // or when open is called again.
    ZeltPhotoBrowser *open(const QList<ZeltPhotoPtr> &photos, int index)
    {
        mViewer = std::make_unique<ZeltPhotoBrowser>(photos);
        mViewer->setInitialPageIndex(index);
        mViewer->view()->resize(375, 667);
        mViewer->performLayout();
        return mViewer.get();
    }

    static QList<ZeltPhotoPtr> numbered(int count)
    {
        QList<ZeltPhotoPtr> photos;
        for (int n = 1; n <= count; ++n)
            photos << photo(QStringLiteral("pic-%1.jpg").arg(n));
        return photos;
    }

    // The page is looked up afresh at each poll, because the viewer may not have made it yet; no
    // page counts as not ready. The result is false if the wanted state has not come within ten
    // seconds.
    bool pageShows(int index, bool failure = false)
    {
        return test::waitUntil([&] {
            ZeltPhotoPageView *page = mViewer->pageDisplayedAtIndex(index);
            return page && (failure ? page->isShowingFailure() : page->hasImage());
        }, 10000);
    }

    // Counts the requests the fake recorded for /reader/ plus the name on the picture host, so
    // zero means the picture was not asked for there.
    int hits(const QString &name) const
    {
        return mFake.requests(QString::fromLatin1(FakeReaderPages::kPictureHost), "/reader/" + name.toLatin1()).size();
    }

    static QHash<QString, QByteArray> sPictures;
    FakeService mFake;
    // Optional because it can only be made once the service is running, in SetUp.
    std::optional<test::ScopedApplicationProxy> mProxy;
    std::unique_ptr<ZeltPhotoBrowser> mViewer;
    platform::ScopedInstantAnimations mInstant;
};

QHash<QString, QByteArray> ReaderPhotoViewer::sPictures;

// With five photos opened at index 2, the title counts from one and reads 3 / 5, and the photos to
// load are 1, 2 and 3.
TEST_F(ReaderPhotoViewer, OpensAtTheTappedPictureAndHoldsOnlyItsNeighbours)
{
    ZeltPhotoBrowser *viewer = open(numbered(5), 2);
    ASSERT_TRUE(pageShows(2));
    EXPECT_EQ(viewer->navTitle()->text(), QStringLiteral("3 / 5"));
    ASSERT_TRUE(test::waitUntil([&] { return viewer->photos()[1]->isImageAvailable() && viewer->photos()[3]->isImageAvailable(); }));
    // File names count from one and photos from zero: pic-1 is photo 0 and pic-5 is photo 4, the
    // two that are not next to photo 2.
    EXPECT_EQ(hits(QStringLiteral("pic-1.jpg")), 0);
    EXPECT_EQ(hits(QStringLiteral("pic-5.jpg")), 0);
    // Every picture went with the thread's address as Referer.
    for (const FakeRequest &request : mFake.requests(QString::fromLatin1(FakeReaderPages::kPictureHost)))
        EXPECT_EQ(request.header("Referer"), kThread.toLatin1());

    // Moving to the last page leaves photo 3 as its only neighbour, so photos 0 to 2 must have
    // given up their images, including the two that were loaded before.
    viewer->jumpToPageAtIndex(4);
    ASSERT_TRUE(pageShows(4));
    EXPECT_EQ(viewer->navTitle()->text(), QStringLiteral("5 / 5"));
    EXPECT_LE(viewer->heldPictureCount(), 3);
    EXPECT_FALSE(viewer->photos()[0]->isImageAvailable());
    EXPECT_FALSE(viewer->photos()[1]->isImageAvailable());
    EXPECT_FALSE(viewer->photos()[2]->isImageAvailable());
    EXPECT_EQ(viewer->visiblePages().size(), 1);

    for (const bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        test::saveScreenshot(viewer->view(), night ? QStringLiteral("reader-picture-viewer-night")
                                                   : QStringLiteral("reader-picture-viewer-day"));
    }
    // The night setting is shared by the whole process, so it is put back for the tests that
    // follow.
    Settings::defaultSetting()->setNight(false);
}

// Builds the viewer by hand instead of through open(), because the signal has to be connected
// before the layout and the first paint.
TEST_F(ReaderPhotoViewer, TheShownPictureIsPaintedBeforeItsNeighboursLoad)
{
    mViewer = std::make_unique<ZeltPhotoBrowser>(numbered(5));
    ZeltPhotoBrowser *viewer = mViewer.get();
    viewer->setInitialPageIndex(2);
    // Minus one means nothing has been painted yet. The slot records the first paint only, since
    // later ones happen when the neighbours may rightly be loading.
    int firstPainted = -1;
    bool neighbourLoading = true;
    QObject::connect(viewer, &ZeltPhotoBrowser::pagePainted, [&](int index) {
        if (firstPainted >= 0)
            return;
        firstPainted = index;
        neighbourLoading = false;
        // A neighbour counts as too early both while its load is running and once its image is
        // there, so a quick load cannot slip through.
        for (int i : {1, 3})
            neighbourLoading = neighbourLoading || viewer->photos()[i]->workingInBackground() ||
                               viewer->photos()[i]->isImageAvailable();
    });
    viewer->view()->resize(375, 667);
    viewer->view()->show();
    ASSERT_TRUE(test::waitUntil([&] { return firstPainted >= 0; }, 10000));
    EXPECT_EQ(firstPainted, 2);
    EXPECT_FALSE(neighbourLoading);
    // Then the neighbours come, and only they.
    ASSERT_TRUE(test::waitUntil(
        [&] { return viewer->photos()[1]->isImageAvailable() && viewer->photos()[3]->isImageAvailable(); }));
    EXPECT_EQ(hits(QStringLiteral("pic-1.jpg")) + hits(QStringLiteral("pic-5.jpg")), 0);

    // The pictures come made for the page's size; the page draws them as
    // they are.
    ZeltPhotoPageView *page = viewer->pageDisplayedAtIndex(2);
    ASSERT_TRUE(page);
    // The fitted image is a second form of the picture: asking for it must leave image() at the
    // full 600 by 400.
    const QImage fitted = viewer->photos()[2]->fittedImage(page->fittingSize());
    EXPECT_EQ(fitted.size(), ZeltPhoto::fittedSize(QSize(600, 400), page->fittingSize()));
    EXPECT_EQ(viewer->photos()[2]->image().size(), QSize(600, 400));
    viewer->view()->hide();
}

// Needs no service, since decodeFitted works on bytes alone. It gives either an image at exactly
// the fitted size or a null image, which tells the caller to use the full decode.
TEST(ReaderPhotoDecode, ALargeJpegIsDecodedStraightToItsFit)
{
    const auto jpeg = [](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        return encoded(image, "JPG");
    };
    const QSize page(375, 667);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // The refused cases are written QSize(0, 0) because that is the size of a null QImage; a
        // default QSize() is -1 by -1 and would not compare equal.
        QSize fitted; // empty: left to the full decode
    };
    // 1200 by 900 on a page 375 wide is scaled by 0.3125, giving 375 by 281. Half of it, 600 by
    // 450, still covers that, as does an eighth of 4000 by 3000, which is 500 by 375. Half of 600
    // by 400 is only 300 wide, too narrow, and 1201 by 901 has no whole half.
    const Case cases[] = {
        {"half the size still covers the page", jpeg(QSize(1200, 900)), QSize(375, 281)},
        {"an eighth still covers the page", jpeg(QSize(4000, 3000)), QSize(375, 281)},
        {"sides that do not halve evenly", jpeg(QSize(1201, 901)), QSize(0, 0)},
        {"less than twice the page", jpeg(QSize(600, 400)), QSize(0, 0)},
        {"no reduced decode for PNG", encoded(QImage(1200, 900, QImage::Format_RGB32), "PNG"), QSize(0, 0)},
        {"not a picture", QByteArray("<html>no</html>"), QSize(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = ZeltPhoto::decodeFitted(c.bytes, page);
        EXPECT_EQ(image.size(), c.fitted);
        if (!image.isNull()) {
            // JPEG is lossy, so the blue of 200 is compared with a margin of 6.
            EXPECT_NEAR(image.pixelColor(image.width() / 2, image.height() / 2).blue(), 200, 6);
        }
    }
    // An empty page size gives nothing to fit to, so even a picture that otherwise qualifies comes
    // back null.
    EXPECT_TRUE(ZeltPhoto::decodeFitted(jpeg(QSize(1200, 900)), QSize()).isNull());

    // A download small in bytes is fitted on the main thread, but only when
    // it is small in pixels too: a flat picture of 12 megapixels packs into
    // a few kilobytes and would still hold the interface for its decode.
    const QByteArray flatAndLarge = jpeg(QSize(4000, 3000));
    // Makes sure the file is within the byte limit, so that the null image below can only be due
    // to its pixel count.
    ASSERT_LE(flatAndLarge.size(), ZeltPhoto::kFitAtOnceBytes);
    EXPECT_TRUE(ZeltPhoto::decodeFitted(flatAndLarge, page, ZeltPhoto::kFitAtOncePixels).isNull());
    // 1200 by 900 is about 1.1 million pixels, which stays under the same limit and is decoded.
    EXPECT_EQ(ZeltPhoto::decodeFitted(jpeg(QSize(1200, 900)), page, ZeltPhoto::kFitAtOncePixels).size(),
              QSize(375, 281));
}

// Index 1 is one past the end of a single photo. The viewer must fall back to page 0, and the
// single recorded request shows that no neighbour was looked for on either side.
TEST_F(ReaderPhotoViewer, AnIndexPastThePhotosOpensPageZeroAndOnePhotoLoadsNoNeighbour)
{
    ZeltPhotoBrowser *viewer = open({photo(QStringLiteral("pic-1.jpg"))}, 1);
    EXPECT_EQ(viewer->currentPageIndex(), 0);
    ASSERT_TRUE(pageShows(0));
    EXPECT_EQ(viewer->navTitle()->text(), QStringLiteral("1 / 1"));
    EXPECT_EQ(mFake.requests(QString::fromLatin1(FakeReaderPages::kPictureHost)).size(), 1);
}

TEST_F(ReaderPhotoViewer, BadPicturesEndInAShownFailureOrAScaledPicture)
{
    const QList<ZeltPhotoPtr> photos = {
        photo(QStringLiteral("missing.png")),   photo(QStringLiteral("notimage.png")),
        photo(QStringLiteral("truncated.png")), photo(QStringLiteral("ok.png"), QString()),
        ZeltPhoto::photoWithURL(QUrl(QStringLiteral("ftp://bbs.dravik.example/a.png"))),
        photo(QStringLiteral("huge.png")),
    };
    ZeltPhotoBrowser *viewer = open(photos, 0);
    // Pages 0 to 4 each fail for a different reason: a missing file, bytes that are no image, a
    // cut-off file, no referer, and an address that is not HTTP. Page 5 is left out because it has
    // to succeed.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        viewer->jumpToPageAtIndex(i);
        EXPECT_TRUE(pageShows(i, true));
        if (i == 0)
            test::saveScreenshot(viewer->view(), QStringLiteral("reader-picture-viewer-failure"));
    }
    // Without the thread as Referer the picture host refuses it.
    EXPECT_EQ(mFake.requests(QString::fromLatin1(FakeReaderPages::kPictureHost), "/reader/ok.png").value(0).header("Referer"),
              QByteArray());
    viewer->jumpToPageAtIndex(5);
    ASSERT_TRUE(pageShows(5));
    const QSize size = viewer->photos()[5]->image().size();
    // The source is square, 8000 a side, so scaling it down to the limit brings both sides to
    // kMaxDimension.
    EXPECT_EQ(size, QSize(ZeltPhoto::kMaxDimension, ZeltPhoto::kMaxDimension));
}

TEST_F(ReaderPhotoViewer, APictureInMemoryStaysAndASecondLoadRequestIsIgnored)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ZeltPhotoPtr kept = ZeltPhoto::photoWithImage(picture);
    // A photo made from an image has no address to load it from again, so releasing it must not
    // drop the image.
    kept->releasePhoto();
    EXPECT_TRUE(kept->isImageAvailable());

    ZeltPhotoPtr slow = photo(QStringLiteral("slow.png"));
    Delegate first;
    Delegate second;
    slow->obtainImageInBackgroundAndNotify(&first);
    // Asked while the first load is still running: the request is ignored, so the second delegate
    // hears neither success nor failure and the host sees one request.
    slow->obtainImageInBackgroundAndNotify(&second);
    ASSERT_TRUE(test::waitUntil([&] { return first.finished == 1; }, 10000));
    EXPECT_EQ(second.finished + second.failed, 0);
    EXPECT_EQ(hits(QStringLiteral("slow.png")), 1);

    ZeltPhotoBrowser *viewer = open({kept, slow}, 0);
    // `slow` can be fetched again and is dropped on the warning, while `kept` could not be and
    // stays.
    viewer->didReceiveMemoryWarning();
    EXPECT_TRUE(kept->isImageAvailable());
    EXPECT_FALSE(slow->isImageAvailable());
}

// "邮件转发图片" hands the picture to the mail client as "image.png"; the
// tip follows the client's launch.
TEST_F(ReaderPhotoViewer, AMailedPictureGoesToTheMailClientAsImagePng)
{
    test::ScopedHome home;
    test::ScopedDesktopMailComposer composer;
    test::StandInMailClient client;
    platform::ScopedAlertPresenter alerts;
    platform::Window window;
    window.show();
    // The waits below end as soon as there is a tip, so one left from earlier would end them at
    // once.
    NLBaseAlert::resetTips();

    ZeltPhotoBrowser *viewer = open({photo(QStringLiteral("ok.png"))}, 0);
    ASSERT_TRUE(pageShows(0));
    // The answer is set before sharePhoto, so that it is ready when the alert comes up.
    alerts.presenter().answer(1); // 邮件转发图片
    viewer->sharePhoto();
    ASSERT_TRUE(test::waitUntil([] { return !test::tips().isEmpty(); }, 10000));
    EXPECT_EQ(test::tips(), QStringList{QStringLiteral("发送完成!")});
    ASSERT_EQ(client.launches().size(), 1);
    const QStringList arguments = client.launches().first();
    ASSERT_EQ(arguments.size(), 6);
    // The first five arguments are fixed, with an empty subject. The sixth is the path of the
    // attachment, of which only the file name is compared.
    EXPECT_EQ(arguments.mid(0, 5), (QStringList{QStringLiteral("--subject"), QString(), QStringLiteral("--body"),
                                                QStringLiteral("\r\n\r\n[发自桌面客户端-岚舟书简]"),
                                                QStringLiteral("--attach")}));
    EXPECT_EQ(QFileInfo(arguments[5]).fileName(), QStringLiteral("image.png"));
    const QImage sent(arguments[5], "PNG");
    EXPECT_EQ(sent.size(), QSize(320, 240));
    // The attachment is PNG, which is lossless, so the colour can be compared exactly.
    EXPECT_EQ(sent.pixelColor(5, 5), QColor(200, 120, 40));

    NLBaseAlert::resetTips();
    // With a failing exit code the client is still launched, which is why the count reaches 2, but
    // the tip must report the failure.
    client.setExitCode(1);
    alerts.presenter().answer(1);
    viewer->sharePhoto();
    ASSERT_TRUE(test::waitUntil([] { return !test::tips().isEmpty(); }, 10000));
    EXPECT_EQ(test::tips(), QStringList{QStringLiteral("发送失败，请检查你的配置")});
    EXPECT_EQ(client.launches().size(), 2);
    NLBaseAlert::resetTips();
}

// A post's picture on this machine (a server that would answer it with a
// picture), straight or by a redirect of a picture host: the viewer, its
// neighbour preloads and the picture sheet's save and mail ask nothing of
// it, and the viewer shows the picture as failed.
TEST_F(ReaderPhotoViewer, APictureOnThisMachineIsNeverAsked)
{
    uikittest::LocalHttpServer server;
    server.setRoute("/admin", sPictures.value(QStringLiteral("ok.png")), 200, "image/png");
    const QUrl admin = server.url(QStringLiteral("/admin?do=x"));
    auto route = mFake.route("GET", QString::fromLatin1(FakeReaderPages::kPictureHost), QStringLiteral("/reader/moved.png"));
    route->respond(FakeResponse::redirect(admin.toEncoded()));
    // A trailing dot only marks a host name as complete, so pictures.localhost. is still a
    // localhost name, though it does not end in the plain word.
    QString trailingDot = admin.toString();
    trailingDot.replace(QLatin1String("127.0.0.1"), QLatin1String("pictures.localhost."));
    // The order matters below: 0 is the direct address, 1 the redirect and 2 the dotted name. In
    // the viewer each is one higher, because an ordinary picture comes first.
    const QStringList addresses = {admin.toString(), FakeReaderPages::pictureURL(QStringLiteral("moved.png")), trailingDot};

    QList<ZeltPhotoPtr> photos = {photo(QStringLiteral("pic-1.jpg"))};
    for (const QString &address : addresses) {
        ZeltPhotoPtr p = ZeltPhoto::photoWithURL(QUrl(address));
        p->setReferURL(kThread);
        photos << p;
    }
    // Opened on the first: the loopback picture next to it is preloaded.
    ZeltPhotoBrowser *viewer = open(photos, 0);
    ASSERT_TRUE(pageShows(0));
    // Photo 1 has to fail while page 0 is still the one shown, which proves that the preload is
    // refused too and not just the open page.
    ASSERT_TRUE(test::waitUntil([&] { return !viewer->photos()[1]->failureReason().isNull(); }));
    for (int i = 1; i < photos.size(); ++i) {
        SCOPED_TRACE(i);
        viewer->jumpToPageAtIndex(i);
        ASSERT_TRUE(pageShows(i, true));
        EXPECT_EQ(viewer->photos()[i]->failureReason(), ZeltPhoto::refusedAddressText());
    }
    test::saveScreenshot(viewer->view(), QStringLiteral("reader-picture-viewer-refused"));

    // The sheet's save and mail: refused at once for the address itself,
    // failed at the redirect for the picture host's.
    struct Recorder : DownloadImageDelegate
    {
        QList<HttpError> errors;
        void WOptionResult(HttpRequest *, const std::optional<QByteArray> &, const std::optional<HttpError> &error) override
        {
            // A result without an error is stored as a default HttpError, so an unexpected success
            // still ends the wait and then fails the check of the code.
            errors << error.value_or(HttpError());
        }
    } recorder;
    // The download centre is shared and the recorder lives on this stack, so the delegate is
    // cleared again once the result is in.
    DownloadImage::defaultCenter()->setMDelegate(&recorder);
    EXPECT_FALSE(ReaderPictureSheet::download(addresses[0], kThread, ReaderPictureSheet::SaveToAlbum));
    EXPECT_FALSE(ReaderPictureSheet::download(addresses[2], kThread, ReaderPictureSheet::Mail));
    // This address is on the picture host, so the download starts and returns true; the refusal
    // comes later, through the delegate.
    ASSERT_TRUE(ReaderPictureSheet::download(addresses[1], kThread, ReaderPictureSheet::SaveToAlbum));
    ASSERT_TRUE(test::waitUntil([&] { return !recorder.errors.isEmpty(); }, 10000));
    DownloadImage::defaultCenter()->setMDelegate(nullptr);
    EXPECT_EQ(recorder.errors.first().code, QNetworkReply::ContentAccessDenied);

    // Counts connections and not requests, so even one opened and left unused would show.
    EXPECT_EQ(server.connections(), 0);
    // Nor did the proxy get them.
    EXPECT_TRUE(mFake.requests(QStringLiteral("127.0.0.1")).isEmpty());
    EXPECT_TRUE(mFake.requests(QStringLiteral("pictures.localhost")).isEmpty());
    // The redirect itself was fetched, so the refusal came from its target and not from the
    // picture host's address.
    EXPECT_GE(hits(QStringLiteral("moved.png")), 1);
    mFake.removeRoute(route);
}

} // namespace
