/*
 * Checks the parts that bring pictures into a post: the keyboard bar's buttons, the stored picture
 * record, the preparation of picked files and the file chooser. Small delegate classes record what
 * the bar and the picker report, in order. Files are written to a temporary home, prepared either
 * directly or in the background, and judged by the size or error text that comes back.
 */
#include "forum/model/Settings.h"
#include "platform/UserDefaults.h"
#include "screens/posting/BBSPostImage.h"
#include "screens/posting/PostingImages.h"
#include "screens/posting/VTImagePickerController.h"
#include "screens/posting/VTKeyboardExView.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Collects the reported indexes in the order they arrive, so a test can check both which button
// was tapped and when.
class Taps : public VTKeyboardExViewActionDelegate
{
public:
    void VTKeyboardExViewActionIndex(VTKeyboardExView *, int index) override { indexes << index; }
    QList<int> indexes;
};

TEST(KeyboardBar, ButtonsFromTheRightAndReplacement)
{
    VTKeyboardExView bar;
    bar.resize(320, 40);
    bar.show();
    Taps taps;
    bar.setActionDelegate(&taps);
    const QPixmap photo = PostingImages::imageNamed(u"key_img_photo.png"_s);
    ASSERT_FALSE(photo.isNull());
    bar.addCustomItem({bar.buttomItemNormalImage(photo, 0, false), bar.buttomItemNormalImage(photo, 1, false),
                       bar.buttomItemNormalImage(photo, 2, false)});
    const QList<QAbstractButton *> items = bar.itemList();
    ASSERT_EQ(items.size(), 3);
    // The buttons are 30 wide and step 55 to the left: x is 276, then 221, then 166 on a bar of
    // 320, which leaves a margin of 14 at the right edge.
    EXPECT_EQ(items[0]->geometry(), QRect(320 - 44, 0, 30, 30));
    EXPECT_EQ(items[1]->x(), 320 - 99);
    EXPECT_EQ(items[2]->x(), 320 - 154);
    // With true the place is measured from the left edge instead: the margin of 14 plus one step
    // of 55 gives 69.
    EXPECT_EQ(bar.getItemRectIndex(1, true).x(), 14 + 55);

    // A new set replaces the old one; indexes follow the new set.
    bar.addCustomItem({bar.KeyBoardItem(), bar.SmileItem()});
    EXPECT_EQ(bar.itemList().size(), 2);
    // Counts the child widgets and not just the list, so buttons of the old set left behind in the
    // bar would be noticed.
    EXPECT_EQ(bar.findChildren<QAbstractButton *>().size(), 2);
    bar.itemList()[1]->click();
    bar.itemList()[0]->click();
    EXPECT_EQ(taps.indexes, (QList<int>{1, 0}));

    // Buttons keep their place from the right edge when the bar widens.
    bar.resize(375, 40);
    // A button's place comes from the item and not from its position in the list: the second entry
    // holds the right-most slot. Its x moves from 276 to 331 when the bar grows by 55.
    EXPECT_EQ(bar.itemList()[1]->x(), 375 - 44);
    for (const bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        test::saveScreenshot(&bar, night ? u"keyboard-bar-night"_s : u"keyboard-bar-day"_s);
    }
    Settings::defaultSetting()->setNight(false);
}

class PostImageTest : public ::testing::Test
{
protected:
    // The format is passed explicitly, so it does not depend on the file name. EXPECT is used
    // because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
    QString writeImage(const QString &name, QSize size, const char *format = "JPEG")
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0x40, 0x80, 0xc0));
        const QString path = QDir(mHome.path()).filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
};

TEST_F(PostImageTest, SavedPicturesGetTheirOwnFilesAndDraftValues)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    BBSPostImage first;
    BBSPostImage second;
    ASSERT_TRUE(first.saveJPEGImageToLocalTemp(image));
    ASSERT_TRUE(second.saveImageToLocalTemp(image));
    // Two pictures saved one right after the other must not share a file, or the second would
    // overwrite the first.
    EXPECT_NE(first.mImageLocalPath, second.mImageLocalPath);
    EXPECT_TRUE(first.mImageLocalPath.endsWith(u".jpg"_s));
    EXPECT_TRUE(second.mImageLocalPath.endsWith(u".png"_s));
    EXPECT_TRUE(QFileInfo::exists(first.mImageLocalPath));
    EXPECT_FALSE(BBSPostImage().saveJPEGImageToLocalTemp(QImage()));

    // Until the picture has a server address there is nothing to link to, and the node is a null
    // string.
    EXPECT_TRUE(first.imgNodeForServerURL().isNull());
    first.mImageServerURL = u"http://img.dravik.example/p/1.jpg"_s;
    EXPECT_EQ(first.imgNodeForServerURL(), u"<img src=\"http://img.dravik.example/p/1.jpg\">"_s);
    const BBSPostImage back = BBSPostImage::fromDraft(first.toDraft());
    EXPECT_EQ(back.mImageLocalPath, first.mImageLocalPath);
    EXPECT_EQ(back.mImageServerURL, first.mImageServerURL);
}

TEST_F(PostImageTest, PickedFilesAreScaledOrRefusedWithATip)
{
    const PreparedPicture big = PostImagePreparer::prepare(writeImage(u"big.jpg"_s, {4000, 3000}));
    EXPECT_TRUE(big.error.isEmpty());
    // The longer side is brought down to 2048 and the other follows: 3000 * 2048 / 4000 = 1536.
    // The small picture below is left at its own size and not enlarged.
    EXPECT_EQ(big.size, QSize(2048, 1536));
    EXPECT_FALSE(big.jpeg.isEmpty());

    const PreparedPicture small = PostImagePreparer::prepare(writeImage(u"small.png"_s, {300, 200}, "PNG"));
    EXPECT_EQ(small.size, QSize(300, 200));

    const QString text = QDir(mHome.path()).filePath(u"notes.txt"_s);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some text, not a picture");
    file.close();
    EXPECT_EQ(PostImagePreparer::prepare(text).error, u"所选文件不是图片，无法上传。"_s);
    EXPECT_FALSE(PostImagePreparer::prepare(QDir(mHome.path()).filePath(u"gone.jpg"_s)).error.isEmpty());

    // A file that claims to be a JPEG but is cut short.
    QFile cut(writeImage(u"cut.jpg"_s, {800, 600}));
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    // Keeps only the first 200 bytes, so the file still begins like a JPEG but its picture data is
    // missing. ReadWrite matters here, because opening with WriteOnly alone would empty the file
    // first.
    cut.resize(200);
    cut.close();
    EXPECT_FALSE(PostImagePreparer::prepare(cut.fileName()).error.isEmpty());
}

TEST_F(PostImageTest, FiftyPicturesArePreparedWhileTheInterfaceKeepsTurning)
{
    const QString path = writeImage(u"photo.jpg"_s, {1600, 1200});
    QObject receiver;
    // Only a picture without an error adds 1, so a single failure keeps the count below 50 and the
    // wait times out.
    int ready = 0;
    for (int i = 0; i < 50; ++i)
        PostImagePreparer::prepareAsync(path, &receiver, [&ready](PreparedPicture p) { ready += p.error.isEmpty(); });
    // The interface thread is never held for long meanwhile.
    QElapsedTimer clock;
    // The longest gap between two runs of the wait condition. Work done on this thread would delay
    // the next run and show up here in milliseconds.
    qint64 longest = 0;
    clock.start();
    qint64 last = 0;
    ASSERT_TRUE(test::waitUntil([&] {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
        return ready == 50;
    }, 60000));
    EXPECT_LT(longest, 200);

    // An answer for a receiver that is gone is dropped.
    bool called = false;
    {
        QObject gone;
        PostImagePreparer::prepareAsync(path, &gone, [&called](PreparedPicture) { called = true; });
    }
    // The condition is never true, so this simply turns the event loop for 300 ms to give a late
    // answer time to arrive. Its result is of no interest.
    test::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(called);
}

class Picks : public VTImagePickerControllerDelegate
{
public:
    void imagePickerControllerDidFinishPicking(VTImagePickerController *, const QString &path) override { picked << path; }
    void imagePickerControllerDidCancel(VTImagePickerController *) override { ++cancelled; }
    QStringList picked;
    int cancelled = 0;
};

TEST(ImagePicker, TheChooserDecidesAndTheCameraIsAbsent)
{
    EXPECT_FALSE(VTImagePickerController::isSourceTypeAvailable(VTImagePickerController::SourceType::Camera));
    EXPECT_TRUE(VTImagePickerController::isSourceTypeAvailable(VTImagePickerController::SourceType::PhotoLibrary));
    Picks picks;
    VTImagePickerController picker;
    picker.setDelegate(&picks);
    QString answer = u"/tmp/a.jpg"_s;
    // The chooser is static, so the previous one is kept and put back below. The lambda refers to
    // the local answer, so clearing that string makes the next pick return an empty path, which
    // counts as a cancel.
    const auto previous = VTImagePickerController::setChooser([&answer](QWidget *) { return answer; });
    picker.pick(nullptr);
    answer.clear();
    picker.pick(nullptr);
    VTImagePickerController::setChooser(previous);
    EXPECT_EQ(picks.picked, QStringList{u"/tmp/a.jpg"_s});
    EXPECT_EQ(picks.cancelled, 1);
    EXPECT_EQ(VTImagePickerController::popPreferredContentSize(), QSize(320, 480));
}

} // namespace
