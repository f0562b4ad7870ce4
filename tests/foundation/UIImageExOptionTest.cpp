/*
 * Checks image scaling and turning, cropping, PNG saving and white blending, and the size counts
 * for files and folders. Images are painted in memory with flat colours, so sizes and single
 * pixels can be stated exactly. Scaling runs tables of cases through one function, first by size
 * alone and then with an orientation. The file tests write into temporary directories, and the
 * folder counts are held to one total built from the single-file count.
 */
#include "foundation/UIImageExOption.h"
#include "foundation/UIImageTddf.h"
#include "foundation/UtilFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QImage filled(int w, int h, QColor color = Qt::green)
{
    // The format is fixed because the PNG test compares whole images, and images of different
    // formats don't count as equal.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST(ImageUIImageExOptionTest, ScalesDownToFitAndNeverUp)
{
    struct Case
    {
        QSize image;
        QSizeF target;
        QSize expected;
    };
    // The scale is the smallest of the width ratio, the height ratio and 1. For 200x100 into
    // 300x50 that is min(1.5, 0.5, 1) = 0.5, giving 100x50. For 1000x3 into 10x10 it is 0.01, and
    // the height of 0.03 is raised to 1.
    const Case cases[] = {
        {{100, 50}, {200, 200}, {100, 50}},  // never enlarged
        {{100, 50}, {50, 50}, {50, 25}},
        {{50, 100}, {50, 50}, {25, 50}},
        {{200, 100}, {300, 50}, {100, 50}},  // the height limits, not only the width
        {{100, 100}, {40, 80}, {40, 40}},
        {{100, 50}, {100, 50}, {100, 50}},
        {{1000, 3}, {10, 10}, {10, 1}},      // at least one pixel
    };
    for (const Case &c : cases) {
        const QImage out = UIImageExOption::scaledCopyOfSize(filled(c.image.width(), c.image.height()), c.target);
        EXPECT_EQ(out.size(), c.expected) << c.image.width() << "x" << c.image.height() << " into "
                                          << c.target.width() << "x" << c.target.height();
        EXPECT_LE(out.width(), c.target.width());
        EXPECT_LE(out.height(), c.target.height());
    }
    EXPECT_TRUE(UIImageExOption::scaledCopyOfSize(QImage(), {10, 10}).isNull());
    // A target with a zero side leaves no room for a pixel, so the result is a null image, as for
    // a null source.
    EXPECT_TRUE(UIImageExOption::scaledCopyOfSize(filled(10, 10), {0, 10}).isNull());
}

TEST(ImageUIImageExOptionTest, TurnsTheBitmapUpright)
{
    // A 2x1 bitmap: red on the left, blue on the right.
    QImage bitmap(2, 1, QImage::Format_ARGB32);
    bitmap.setPixelColor(0, 0, Qt::red);
    bitmap.setPixelColor(1, 0, Qt::blue);
    struct Case
    {
        UIImageOrientation orientation;
        QSize size;
        QPoint red;
    };
    // Each row gives the upright size and the place where the red pixel must land. The four left
    // and right cases swap the sides. Right is a clockwise quarter turn, which brings the left end
    // to the top at (0, 0); Left brings it to the bottom at (0, 1).
    const Case cases[] = {
        {UIImageOrientation::Up, {2, 1}, {0, 0}},
        {UIImageOrientation::Down, {2, 1}, {1, 0}},
        {UIImageOrientation::Right, {1, 2}, {0, 0}},
        {UIImageOrientation::Left, {1, 2}, {0, 1}},
        {UIImageOrientation::UpMirrored, {2, 1}, {1, 0}},
        {UIImageOrientation::DownMirrored, {2, 1}, {0, 0}},
        {UIImageOrientation::LeftMirrored, {1, 2}, {0, 0}},
        {UIImageOrientation::RightMirrored, {1, 2}, {0, 1}},
    };
    for (const Case &c : cases) {
        // The target is larger than the bitmap, so nothing is scaled and the two colours can't
        // blend into each other.
        const QImage out = UIImageExOption::scaledCopyOfSize(bitmap, {10, 10}, c.orientation);
        ASSERT_EQ(out.size(), c.size) << int(c.orientation);
        EXPECT_EQ(out.pixelColor(c.red), QColor(Qt::red)) << int(c.orientation);
    }
    // The fit is made on the upright size.
    EXPECT_EQ(UIImageExOption::scaledCopyOfSize(filled(100, 50), {50, 50}, UIImageOrientation::Right).size(),
              QSize(25, 50));
}

TEST(ImageUIImageTddfTest, PartsFilesAndWhiteBlend)
{
    QImage image = filled(20, 10, Qt::red);
    // One transparent corner pixel lets the PNG and blend checks notice lost alpha.
    image.setPixelColor(19, 9, Qt::transparent);
    // The rectangle runs past the right and bottom edges. From x 15 and y 5 only 5 columns and 5
    // rows of the 20x10 image remain, so the part is clipped and not padded.
    EXPECT_EQ(UIImageTddf::getImagePartRect(image, QRect(15, 5, 10, 10)).size(), QSize(5, 5));
    EXPECT_TRUE(UIImageTddf::getImagePartRect(image, QRect(30, 30, 5, 5)).isNull());
    EXPECT_TRUE(UIImageTddf::getImagePartRect(QImage(), QRect(0, 0, 5, 5)).isNull());

    QTemporaryDir dir;
    for (bool atomically : {true, false}) {
        const QString path = dir.filePath(atomically ? "a.png" : "b.png");
        ASSERT_TRUE(UIImageTddf::savePNGToPath(image, path, atomically));
        // The PNG loader picks its own pixel format, so the image is converted before the
        // comparison.
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_ARGB32), image);
    }
    EXPECT_FALSE(UIImageTddf::savePNGToPath(image, dir.filePath("no/such/dir/c.png"), true));
    EXPECT_FALSE(UIImageTddf::savePNGToPath(QImage(), dir.filePath("d.png"), true));

    const QImage white = UIImageTddf::imageBlendWhiteColor(image, 1.0f);
    EXPECT_EQ(white.size(), image.size());
    EXPECT_EQ(white.pixelColor(0, 0), QColor(Qt::white)) << "hue over white is white";
    EXPECT_EQ(white.pixelColor(19, 9).alpha(), 0) << "masked by the image's alpha";
    const QImage half = UIImageTddf::imageBlendWhiteColor(image, 0.5f);
    EXPECT_EQ(half.pixelColor(0, 0).red(), 255);
    // Green goes halfway from 0 to 255, which is 127.5, so either rounding is accepted.
    EXPECT_NEAR(half.pixelColor(0, 0).green(), 128, 1);
    EXPECT_EQ(UIImageTddf::imageBlendWhiteColor(image, 0.0f).pixelColor(0, 0), QColor(Qt::red));
}

TEST(ImageUtilFileTest, SizesOfFilesAndFolders)
{
    QTemporaryDir dir;
    // The file closes when the lambda returns, so its bytes are written out before a size is
    // taken.
    auto write = [&](const QString &name, int size) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    };
    QDir(dir.path()).mkpath("sub/deeper");
    write("a.bin", 100);
    write("sub/b.bin", 250);
    write("sub/deeper/c.bin", 1);
    // If the count followed this link, the files below sub would be added a second time.
    ASSERT_TRUE(QFile::link(dir.filePath("sub"), dir.filePath("link")));

    EXPECT_EQ(UtilFile::fileSizeAtPath1(dir.filePath("a.bin")), 100);
    EXPECT_EQ(UtilFile::fileSizeAtPath2(dir.filePath("a.bin")), 100);
    EXPECT_EQ(UtilFile::fileSizeAtPath1(dir.filePath("missing")), 0);
    EXPECT_EQ(UtilFile::fileSizeAtPath2(dir.filePath("missing")), 0);
    // A link counts with its own size (the length of what it names).
    EXPECT_EQ(UtilFile::fileSizeAtPath2(dir.filePath("link")), dir.filePath("sub").toUtf8().size());

    // A folder's own size depends on the file system, so it is measured here and not written as a
    // number. The top folder's own size is left out of the total.
    const qint64 folders = UtilFile::fileSizeAtPath2(dir.filePath("sub")) + UtilFile::fileSizeAtPath2(dir.filePath("sub/deeper"));
    const qint64 expected = 100 + 250 + 1 + folders + UtilFile::fileSizeAtPath2(dir.filePath("link"));
    EXPECT_EQ(UtilFile::folderSizeAtPath1(dir.path()), expected);
    EXPECT_EQ(UtilFile::folderSizeAtPath2(dir.path()), expected);
    EXPECT_EQ(UtilFile::folderSizeAtPath3(dir.path()), expected);
    // A trailing slash must not change the paths that are put together below the folder.
    EXPECT_EQ(UtilFile::folderSizeAtPath3(dir.path() + "/"), expected);
    EXPECT_EQ(UtilFile::folderSizeAtPath1(dir.filePath("missing")), 0);
    EXPECT_EQ(UtilFile::folderSizeAtPath3(dir.filePath("missing")), 0);
}

} // namespace
