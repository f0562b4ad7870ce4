// The page choosers of the reader (the page menu, the older chooser screen)
// on threads of any length, the picture sheet's downloads through the
// shared download centre, and the picture cap of the picture viewer.

#include "FakeReaderPages.h"
#include "support/TipRecorder.h"
#include "FakeService.h"
#include "forum/model/BBSBase.h"
#include "forum/model/BBSLink.h"
#include "forum/model/Settings.h"
#include "platform/Animations.h"
#include "foundation/net/DownloadImage.h"
#include "foundation/net/HttpRequest.h"
#include "platform/AlertPresenter.h"
#include "platform/PhotoAlbum.h"
#include "platform/ui/Window.h"
#include "shell/BBSDelegate.h"
#include "uikit/NLBaseAlert.h"
#include "platform/ScriptedAlertPresenter.h"
#include "screens/thread/ChoosePageViewController.h"
#include "screens/thread/MenuView.h"
#include "screens/thread/PageRowsView.h"
#include "screens/thread/ReaderPictureSheet.h"
#include "screens/thread/ThreadToolBar.h"
#include "screens/thread/ZeltPhoto.h"
#include "screens/thread/ZeltPhotoDelegate.h"
#include "support/SolidPng.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Two billion still fits a signed 32-bit int, whose maximum is 2147483647, so it can serve as a
// row count and a page number without overflow.
constexpr int kClaimed = 2000000000;
const QString kThreadAddress = QStringLiteral("http://bbs.dravik.example/post-free-1001-1.shtml");

// A row's centre in the list's viewport, for a click.
QPoint rowCentre(PageRowsView *rows, int visibleIndex)
{
    // visibleIndex counts from the top of the viewport, not from the first row of the list. With
    // rows 40 pixels high, index 2 gives y = 2 * 40 + 20 = 100.
    return QPoint(rows->viewport()->width() / 2, visibleIndex * rows->rowHeight() + rows->rowHeight() / 2);
}

TEST(ReaderPageRows, AnyCountMakesOnlyTheRowsOnScreenAndAClickNamesItsRow)
{
    // A count no page may claim still opens at once: nothing is made per row.
    MenuView menu;
    // Collects what the menu reports, which is a page number counted from 1, while the rows are
    // counted from 0.
    QList<int> fired;
    menu.setMenuBlock([&](int page) { fired << page; });
    QElapsedTimer clock;
    clock.start();
    menu.setTotalRow(kClaimed);
    menu.show();
    // A generous bound for a fixed amount of work; building something for each of two billion rows
    // could not meet it.
    EXPECT_LT(clock.elapsed(), 500);
    PageRowsView *rows = menu.tableView();
    EXPECT_EQ(rows->rowCount(), kClaimed);
    EXPECT_EQ(rows->firstVisibleRow(), 0);
    // The extra row allows for one cut off at the bottom: a viewport of 300 pixels with rows of 44
    // holds 6 whole rows and part of a seventh.
    EXPECT_LE(rows->visibleRowCount(), rows->viewport()->height() / rows->rowHeight() + 1);

    // The last rows: the scroll bar counts rows, so the end is reachable.
    rows->scrollToRow(kClaimed);
    // The row asked for is one past the last index, so the scroll has to stop at the end. First
    // row plus rows shown then equals the count exactly.
    const int first = rows->firstVisibleRow();
    EXPECT_EQ(first + rows->visibleRowCount(), kClaimed);
    const int lastShown = rows->visibleRowCount() - 1;
    EXPECT_EQ(rows->rowAt(rowCentre(rows, lastShown)), kClaimed - 1);
    EXPECT_EQ(menu.rowText(kClaimed - 1), QStringLiteral("直接阅读第2000000000页"));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rowCentre(rows, lastShown));
    // The click fell on row kClaimed - 1, and the block gets that index plus one.
    EXPECT_EQ(fired, QList<int>{kClaimed});

    // Below the last row there is none; a press that moves to another row
    // chooses nothing.
    EXPECT_EQ(rows->rowAt(QPoint(5, rows->viewport()->height() + 5)), -1);
    rows->scrollToRow(0);
    // Press on the first row, release on the third: fired must keep its single entry from the
    // earlier click.
    QTest::mousePress(rows->viewport(), Qt::LeftButton, {}, rowCentre(rows, 0));
    QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, rowCentre(rows, 2));
    EXPECT_EQ(fired.size(), 1);
    test::saveScreenshot(&menu, QStringLiteral("reader-page-menu-claimed"));
}

TEST(ReaderPageRows, APageClaimsAtMostTheStatedPageCount)
{
    struct Case
    {
        qint64 claimed;
        qint32 kept;
    };
    // Both sides of the limit and both ends of the 32-bit range. One page past the limit is cut
    // back to it, and negative counts such as -5 become 0.
    const Case cases[] = {
        {10, 10}, {BBSLink::kMaxPages, BBSLink::kMaxPages}, {BBSLink::kMaxPages + 1, BBSLink::kMaxPages},
        {kClaimed, BBSLink::kMaxPages}, {std::numeric_limits<qint32>::max(), BBSLink::kMaxPages}, {-5, 0},
        {std::numeric_limits<qint32>::min(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.claimed);
        BBSLink link;
        link.setTotalPage(c.claimed);
        // The current page is held to the same range as the total, so the same expected value
        // serves for both.
        link.setCurrentPage(c.claimed);
        EXPECT_EQ(link.totalPage(), c.kept);
        EXPECT_EQ(link.currentPage(), c.kept);
        // A stored copy reads the same way.
        const BBSLink restored(QVariantMap{{QStringLiteral("totalPage"), qint32(std::clamp<qint64>(
                                                c.claimed, std::numeric_limits<qint32>::min(),
                                                std::numeric_limits<qint32>::max()))}});
        // The map constructor is a second way in for a page count, so the limit must hold there
        // too. The clamp above keeps the claimed value within 32 bits before the cast.
        EXPECT_EQ(restored.totalPage(), c.kept);
    }
}

// The links of a thread: by page number, or one link per page.
class AnyPageLinks : public BBSLink
{
public:
    // Answering true makes the chooser derive its rows from the page count, so no list of page
    // links has to be filled in.
    bool canGetAnyPage() const override { return true; }
};

class RecordingChoice : public SelectLinkDelegate
{
public:
    // Indexes are recorded as they come: counted from 0, with -1 for a typed number that is no
    // page.
    void didLinkSelected(int index) override { chosen << index; }
    QList<int> chosen;
};

TEST(ReaderChoosePage, RowsTypedNumbersAndTheSize)
{
    ChoosePageViewController chooser;
    RecordingChoice choice;
    chooser.setLinkDelegate(&choice);
    EXPECT_EQ(ChoosePageViewController::contentSizeForViewInPopover(), QSize(200, 300));
    EXPECT_TRUE(ChoosePageViewController::shouldAutorotateToInterfaceOrientation());

    // Links that build any page: one row per page, however many.
    auto any = QSharedPointer<AnyPageLinks>::create();
    any->setTotalPage(kClaimed);
    chooser.setLinks(any);
    chooser.view()->show();
    // The link has already cut the two billion down to its limit, so the chooser shows that many
    // rows and not the claimed number.
    EXPECT_EQ(chooser.pageTable()->rowCount(), BBSLink::kMaxPages);
    EXPECT_EQ(chooser.rowText(0), QStringLiteral("直接阅读1页"));
    EXPECT_EQ(chooser.rowText(BBSLink::kMaxPages - 1), QStringLiteral("直接阅读100000页"));
    QTest::mouseClick(chooser.pageTable()->viewport(), Qt::LeftButton, {}, rowCentre(chooser.pageTable(), 1));
    EXPECT_EQ(choice.chosen, QList<int>{1});

    // The typed number less one, or -1 when it is no page.
    any->setTotalPage(5);
    chooser.setLinks(any);
    choice.chosen.clear();
    // With five pages, "3" gives 2 and "5" gives 4, while "0", "6" and the empty text each give
    // -1. The delegate is told even when the number is no page.
    for (const char *typed : {"3", "0", "6", "", "5"}) {
        chooser.pageField()->setText(QString::fromLatin1(typed));
        chooser.goToPage();
    }
    chooser.pageField()->setText(QStringLiteral("2"));
    chooser.btnPage()->click();
    chooser.pageField()->setText(QStringLiteral("4"));
    QTest::keyClick(chooser.pageField(), Qt::Key_Return);
    // The last two entries come from the button (2 gives 1) and the Return key (4 gives 3), so all
    // three ways of submitting follow the same rule.
    EXPECT_EQ(choice.chosen, (QList<int>{2, -1, -1, -1, 4, 1, 3}));
    test::saveScreenshot(chooser.view(), QStringLiteral("reader-choose-page"));

    // Links that only know their pages: the pages' own labels.
    auto listed = QSharedPointer<BBSLink>::create();
    QList<BBSBasePtr> pages;
    for (const char *label : {"一", "二"}) {
        auto page = BBSBasePtr::create();
        // The label stands where the page number would be in the row's text, as the second row
        // shows below.
        page->setOtherDes(QString::fromUtf8(label));
        pages << page;
    }
    listed->setAllPageLinks(pages);
    listed->setTotalPage(2);
    chooser.setLinks(listed);
    EXPECT_EQ(chooser.pageTable()->rowCount(), 2);
    EXPECT_EQ(chooser.rowText(1), QStringLiteral("直接阅读二页"));
    // choice is declared after chooser and so is destroyed first; clearing the delegate keeps the
    // chooser from holding a dangling pointer while it goes.
    chooser.setLinkDelegate(nullptr);
}

// ---- The options strip ----

// A mouse event at a point of the screen (the widget may have moved since
// the press).
void sendMouse(QWidget *widget, QEvent::Type type, QPoint global, Qt::MouseButtons held)
{
    // In Qt a move event names no button of its own; the buttons that are down travel in held. On
    // release held is already empty, because the button has gone up.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(widget->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Sends one wheel event to the middle of the widget. The pixel delta is left empty so that only
// the angle can move anything; 120 is one notch of an ordinary wheel.
void sendWheel(QWidget *widget, QPoint angle)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(ReaderOptionsStrip, ADragTheHintsAndEitherWheelMoveIt)
{
    platform::ScopedInstantAnimations instant;
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night);
        Settings::defaultSetting()->setNight(night);
        ThreadToolBar panel;
        QList<int> options;
        panel.setBlock([&](int option) { options << option; });
        panel.updateStatus(false, false);
        panel.show();
        test::saveScreenshot(&panel, night ? QStringLiteral("reader-options-strip-night")
                                           : QStringLiteral("reader-options-strip-day"));
        // Brings the strip to offset 0 without animation, because the offsets checked below are
        // absolute.
        panel.scrollStripToVisible(0, ThreadToolBar::kWidth, false);
        ASSERT_EQ(panel.stripOffset(), 0);

        // The vertical wheel, over a control or the strip: down goes on, up
        // comes back; the horizontal one as before.
        sendWheel(panel.button(7), QPoint(0, -120));
        // One notch of -120 moves the strip 40 pixels on; the horizontal -240 further down gives
        // 80 by the same ratio.
        EXPECT_EQ(panel.stripOffset(), 40);
        sendWheel(panel.fontContainer()->viewport(), QPoint(0, 120));
        EXPECT_EQ(panel.stripOffset(), 0);
        sendWheel(panel.button(6), QPoint(-240, 0));
        EXPECT_EQ(panel.stripOffset(), 80);
        // The slider turns with the wheel only with the focus.
        const int brightness = panel.brightnessSlider()->value();
        sendWheel(panel.brightnessSlider(), QPoint(0, -120));
        // The strip goes on from 80 by one more notch to 120. The slider lacks the focus, so it
        // must pass the wheel on and keep its value.
        EXPECT_EQ(panel.stripOffset(), 120);
        EXPECT_EQ(panel.brightnessSlider()->value(), brightness);

        // A drag that starts on a control moves the strip and is no click.
        panel.scrollStripToVisible(0, ThreadToolBar::kWidth, false);
        QToolButton *small = panel.button(6);
        const QPoint start = small->mapToGlobal(small->rect().center());
        sendMouse(small, QEvent::MouseButtonPress, start, Qt::LeftButton);
        // The strip moves under the pointer during the drag, taking the button with it, so
        // positions are given on the screen and not relative to the button.
        sendMouse(small, QEvent::MouseMove, start - QPoint(60, 0), Qt::LeftButton);
        sendMouse(small, QEvent::MouseMove, start - QPoint(150, 0), Qt::LeftButton);
        // The offset equals the whole distance from the press, 150 pixels, not just the 90 since
        // the previous move.
        EXPECT_EQ(panel.stripOffset(), 150);
        sendMouse(small, QEvent::MouseButtonRelease, start - QPoint(150, 0), Qt::NoButton);
        // The release ends a drag, so no option may fire, and the button must not be left looking
        // pressed.
        EXPECT_TRUE(options.isEmpty());
        EXPECT_FALSE(small->isDown());
        // A click stays a click.
        panel.scrollStripToVisible(0, ThreadToolBar::kWidth, false);
        QTest::mouseClick(small, Qt::LeftButton, {}, small->rect().center());
        EXPECT_EQ(options, QList<int>{6});

        // The hints page the strip: the right one on, the left one back.
        ASSERT_TRUE(panel.scroolIndicator1()->isVisible());
        QTest::mouseClick(panel.scroolIndicator1(), Qt::LeftButton);
        // A hint moves the strip by one full panel width, and the other hint undoes exactly that.
        EXPECT_EQ(panel.stripOffset(), ThreadToolBar::kWidth);
        ASSERT_TRUE(panel.scroolIndicator2()->isVisible());
        QTest::mouseClick(panel.scroolIndicator2(), Qt::LeftButton);
        EXPECT_EQ(panel.stripOffset(), 0);
    }
    Settings::defaultSetting()->setNight(false);
}

// ---- Pictures ----

class PictureLoads : public ::testing::Test, public ZeltPhotoDelegate, public DownloadImageDelegate
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFake.start());
        const QByteArray png = test::solidPng(QSize(40, 30), Qt::darkCyan);
        // A real picture with kMaxBytes zero bytes after it, so the total passes the cap by the
        // picture's own length. The file starts as a proper picture, which leaves its size as the
        // reason to refuse it.
        QByteArray large = png;
        large.append(QByteArray(ZeltPhoto::kMaxBytes, '\0'));
        FakeReaderPages::install(mFake, {{QStringLiteral("ok.png"), png}, {QStringLiteral("large.png"), large}}, 400);
        mProxy.emplace(mFake.networkProxy());
    }
    void TearDown() override
    {
        // The centre is shared and outlives the fixture, so it must not go on pointing at it. It
        // is checked first because it may be null.
        if (DownloadImage::defaultCenter())
            DownloadImage::defaultCenter()->setMDelegate(nullptr);
        mProxy.reset();
    }

    // Success and failure go into the same list, so a test can wait for every photo to end and
    // then ask each one how it went.
    void photoDidFinishLoading(ZeltPhoto *photo) override { ended << photo; }
    void photoDidFailToLoad(ZeltPhoto *photo) override { ended << photo; }
    void WOptionResult(HttpRequest *request, const std::optional<QByteArray> &result,
                       const std::optional<HttpError> &error) override
    {
        // A null request adds an empty map and an error adds an empty body, so downloads and
        // bodies stay the same length and can be read by the same index.
        downloads << (request ? request->userInfo() : QVariantMap());
        bodies << (error ? QByteArray() : result.value_or(QByteArray()));
    }

    FakeService mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
    QList<ZeltPhoto *> ended;
    QList<QVariantMap> downloads;
    QList<QByteArray> bodies;
};

TEST_F(PictureLoads, APicturePastTheCapFailsFromAFileOrTheNetwork)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the cap is the smallest size that must fail. The file holds no picture either,
    // so the failure reason is checked as well, to show that the cap stopped it.
    ASSERT_TRUE(file.resize(ZeltPhoto::kMaxBytes + 1));
    file.close();
    const QString small = dir.filePath(QStringLiteral("small.png"));
    QImage(8, 8, QImage::Format_RGB32).save(small);

    ZeltPhotoPtr fromFile = ZeltPhoto::photoWithFilePath(path);
    ZeltPhotoPtr fromSmallFile = ZeltPhoto::photoWithFilePath(small);
    ZeltPhotoPtr fromNetwork = ZeltPhoto::photoWithURL(QUrl(FakeReaderPages::pictureURL(QStringLiteral("large.png"))));
    fromNetwork->setReferURL(kThreadAddress);
    for (const ZeltPhotoPtr &photo : {fromFile, fromSmallFile, fromNetwork})
        photo->obtainImageInBackgroundAndNotify(this);
    // The files are read on the worker: nothing has ended yet.
    EXPECT_TRUE(ended.isEmpty());
    // The three photos may end in any order, so only their number is awaited.
    ASSERT_TRUE(test::waitUntil([&] { return ended.size() == 3; }, 10000));
    EXPECT_FALSE(fromFile->isImageAvailable());
    EXPECT_EQ(fromFile->failureReason(), ZeltPhoto::tooLargeText());
    EXPECT_TRUE(fromSmallFile->isImageAvailable());
    EXPECT_FALSE(fromNetwork->isImageAvailable());
    EXPECT_EQ(fromNetwork->failureReason(), ZeltPhoto::tooLargeText());
    EXPECT_EQ(ZeltPhoto::tooLargeText(), QStringLiteral("图片超过32MB"));
}

TEST_F(PictureLoads, TheSheetsSaveAndMailGoThroughTheSharedDownloadCentre)
{
    DownloadImage *centre = DownloadImage::defaultCenter();
    ASSERT_TRUE(centre);
    // The fixture takes the delegate's place, so finished downloads arrive in WOptionResult and
    // nothing is saved or mailed.
    centre->setMDelegate(this);
    EXPECT_EQ(ReaderPictureSheet::buttonTitles(),
              (QStringList{QStringLiteral("保存图片到相册"), QStringLiteral("邮件转发图片"), QStringLiteral("全屏查看原图")}));
    const QString picture = FakeReaderPages::pictureURL(QStringLiteral("ok.png"));
    ASSERT_TRUE(ReaderPictureSheet::download(picture, kThreadAddress, ReaderPictureSheet::SaveToAlbum));
    ASSERT_TRUE(ReaderPictureSheet::download(picture, kThreadAddress, ReaderPictureSheet::Mail));
    ASSERT_TRUE(test::waitUntil([&] { return downloads.size() == 2; }, 10000));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(downloads[i].value(QStringLiteral("type")).toString(), QStringLiteral("image"));
        EXPECT_FALSE(QImage::fromData(bodies[i]).isNull());
    }
    QList<int> uses{downloads[0].value(QStringLiteral("use")).toInt(), downloads[1].value(QStringLiteral("use")).toInt()};
    // The two downloads may finish in either order; sorting makes the comparison independent of
    // it.
    std::sort(uses.begin(), uses.end());
    EXPECT_EQ(uses, (QList<int>{0, 1}));
    // The picture host was asked with the thread as Referer (it refuses
    // others).
    const QList<FakeRequest> asked =
        mFake.requests(QString::fromLatin1(FakeReaderPages::kPictureHost), "/reader/ok.png");
    // Two requests for the same address must both reach the host; the second is not answered from
    // the first.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.first().header("Referer"), kThreadAddress.toUtf8());

    // An address outside ASCII goes out escaped in GB 18030; one that is no
    // web address makes no request.
    ASSERT_TRUE(ReaderPictureSheet::download(FakeReaderPages::pictureURL(QStringLiteral("图.png")), kThreadAddress, 0));
    ASSERT_TRUE(test::waitUntil([&] { return downloads.size() == 3; }, 10000));
    // In GB 18030 the character is the two bytes CD BC, hence the path asked for. UTF-8 would have
    // given three bytes, E5 9B BE, and this route would count no request.
    EXPECT_EQ(mFake.requests(QString::fromLatin1(FakeReaderPages::kPictureHost), "/reader/%CD%BC.png").size(), 1);
    // A refusal shows at once in the return value, so there is no download to wait for.
    EXPECT_FALSE(ReaderPictureSheet::download(QStringLiteral("file:///etc/passwd"), kThreadAddress, 0));
    EXPECT_FALSE(ReaderPictureSheet::download(QString(), kThreadAddress, 1));
}

class RecordingAlbum : public platform::PhotoAlbum
{
public:
    // Keeps the picture and calls done before returning, so no real album is touched and no
    // further wait is needed for the save itself.
    void saveImage(const QImage &image, Completion done) override
    {
        saved << image;
        done(QString());
    }
    QList<QImage> saved;
};

using test::tips;

TEST_F(PictureLoads, TheApplicationSavesWhatTheSheetDownloadedAndTipsAFailure)
{
    platform::Window window;
    window.show();
    // Drops tips left by earlier tests, so that a match below can only come from this one.
    NLBaseAlert::resetTips();
    auto album = std::make_shared<RecordingAlbum>();
    // The previous album is kept because the shared one is replaced for the whole process; it goes
    // back at the end.
    const std::shared_ptr<platform::PhotoAlbum> previous = platform::PhotoAlbum::setShared(album);
    BBSDelegate application;
    DownloadImage::defaultCenter()->setMDelegate(&application);

    ASSERT_TRUE(ReaderPictureSheet::download(FakeReaderPages::pictureURL(QStringLiteral("ok.png")), kThreadAddress,
                                             ReaderPictureSheet::SaveToAlbum));
    ASSERT_TRUE(test::waitUntil([&] { return !album->saved.isEmpty(); }, 10000));
    // The size is that of the picture served for ok.png, so the saved image was decoded from the
    // download.
    EXPECT_EQ(album->saved.first().size(), QSize(40, 30));
    EXPECT_TRUE(test::waitUntil([] { return tips().contains(QStringLiteral("图片已经保存到相册！")); }));

    // A picture that can't be had: the download centre's failure tip.
    NLBaseAlert::resetTips();
    // The .invalid top-level domain is reserved and never resolves, so this fails without
    // depending on a real host.
    ASSERT_TRUE(ReaderPictureSheet::download(QStringLiteral("http://nowhere.invalid/a.png"), kThreadAddress,
                                             ReaderPictureSheet::Mail));
    EXPECT_TRUE(test::waitUntil([] { return tips().contains(QStringLiteral("下载图片失败！")); }, 10000));
    // Still the one picture from the first half: the failed download must not reach the album.
    EXPECT_EQ(album->saved.size(), 1);
    // Has to happen here: application is destroyed when the test body ends, and TearDown clears
    // the delegate only after that.
    DownloadImage::defaultCenter()->setMDelegate(nullptr);
    platform::PhotoAlbum::setShared(previous);
    NLBaseAlert::resetTips();
}

} // namespace
