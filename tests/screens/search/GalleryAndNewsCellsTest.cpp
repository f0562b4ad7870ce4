// The picture gallery row and the news cells: the gallery's paging, tiling
// and picture memory, its caption and indicator, and the news cards'
// layout, with screenshots in both themes.
#include "screens/BrowseTestSupport.h"
#include "screens/NightPicture.h"

#include "forum/model/BBSNews.h"
#include "forum/model/BBSPicItem.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/View.h"
#include "screens/browse/NewsCell.h"
#include "screens/browse/NewsHeader.h"
#include "screens/browse/PicItemCell.h"
#include "screens/browse/PicPanel.h"
#include "uikit/NLPageControl.h"
#include "uikit/TouchScrollView.h"

#include "FakeService.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One flat colour fills the whole image, so a single pixel is enough to tell which picture is on
// screen.
QImage picture(const QColor &colour)
{
    QImage image(260, 170, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Titles count from 1 while indexes count from 0, so index 4 is called 图5. The hue advances by 36
// per picture, which keeps up to ten pictures distinct, from 0 to 324.
QList<BBSItemPtr> pictures(int count, bool withImages)
{
    QList<BBSItemPtr> items;
    for (int i = 0; i < count; ++i) {
        auto item = QSharedPointer<BBSPicItem>::create();
        item->setTitle(u"图%1"_s.arg(i + 1));
        item->setUrlString(u"http://bbs.dravik.example/post-free-%1-1.shtml"_s.arg(1001 + i));
        if (withImages)
            item->setPhotoImage(picture(QColor::fromHsv(i * 36, 160, 220)));
        items.append(item);
    }
    return items;
}

// Borrowed from the list, so the pointer is good only while the list keeps the item. The callers
// use it unchecked, which works because every item made by pictures() is a BBSPicItem.
BBSPicItem *pic(const QList<BBSItemPtr> &items, int index)
{
    return qobject_cast<BBSPicItem *>(items.at(index).data());
}

class GalleryCellTest : public browsetest::BrowseServiceFixture
{
protected:
    // Pictures that are fetched never arrive.
    void installRoutes() override
    {
        // The prefix "/" covers every path on the picture host. An answer that stalls keeps the
        // request pending, which lets a test see that a fetch is under way.
        mFake.route("GET", u"img.dravik.example"_s, u"/"_s, FakeRoute::Prefix)->respond(FakeResponse::stall());
    }

    // Sets the size before the items, because page positions come from the width: at 320 by 180,
    // page n starts at n * 320. The cell is returned without being shown, and the items refer back
    // to it as their delegate while it lives.
    std::unique_ptr<PicItemCell> makeCell(const QList<BBSItemPtr> &items)
    {
        auto cell = std::make_unique<PicItemCell>();
        cell->resize(320, 180);
        cell->initCell();
        cell->layoutSubviews();
        cell->setBbsItemArray(items);
        cell->updateCell();
        return cell;
    }

    // Moves through the scroll view's offset as a swipe would, leaving the cell to work out the
    // page: page 3 is offset 960.
    static void scrollTo(PicItemCell *cell, int page)
    {
        cell->scrollView()->setContentOffset(QPointF(page * cell->scrollView()->width(), 0));
    }
};

TEST_F(GalleryCellTest, OnePictureIsOnePageWithItsCaption)
{
    const QList<BBSItemPtr> items = pictures(1, true);
    auto cell = makeCell(items);
    EXPECT_EQ(cell->visiblePages().size(), 1);
    EXPECT_EQ(cell->titleLable()->text(), u"［1/1］图1"_s);
    EXPECT_EQ(cell->scrollView()->contentSize(), QSizeF(320, 180));
    EXPECT_EQ(cell->pageControl()->numberOfPages(), 1);
    EXPECT_EQ(pic(items, 0)->delegate(), cell.get());
    // Past either end the page stays within the list.
    cell->scrollView()->setContentOffset(QPointF(-200, 0));
    EXPECT_EQ(cell->currentPageIndex(), 0);
    cell->scrollView()->setContentOffset(QPointF(900, 0));
    EXPECT_EQ(cell->currentPageIndex(), 0);
}

TEST_F(GalleryCellTest, MovingFromPageThreeToFourKeepsOnlyTheNeighbours)
{
    QList<BBSItemPtr> items = pictures(10, true);
    // Pictures 3 and 5 are not there yet and have an address to fetch.
    for (int index : {3, 5}) {
        pic(items, index)->releasePhoto();
        pic(items, index)->setPhotoURL(u"http://img.dravik.example/%1.jpg"_s.arg(index));
    }
    auto cell = makeCell(items);
    scrollTo(cell.get(), 3);
    ASSERT_EQ(cell->currentPageIndex(), 3);
    // The earlier moves may already have dropped some pictures. Giving every item but 3 and 5 a
    // picture again means that one found missing later was dropped by the move to page 4.
    for (int index = 0; index < 10; ++index) {
        if (index != 3 && index != 5)
            pic(items, index)->setPhotoImage(picture(Qt::gray));
    }
    // Emptied once more, so that arriving at page 4 finds both neighbours without a picture.
    for (int index : {3, 5})
        pic(items, index)->releasePhoto();

    scrollTo(cell.get(), 4);
    ASSERT_EQ(cell->currentPageIndex(), 4);
    EXPECT_EQ(cell->titleLable()->text(), u"［5/10］图5"_s);
    EXPECT_EQ(cell->pageControl()->currentPage(), 4);
    for (int index = 0; index < 10; ++index) {
        SCOPED_TRACE(index);
        BBSPicItem *item = pic(items, index);
        // Around page 4 the cell keeps indexes 3 to 5. Outside that range the picture is released;
        // the page itself has its picture, and the neighbours have a request that stays pending
        // because the route never answers.
        if (index <= 2 || index >= 6)
            EXPECT_FALSE(item->isImageAvailable());
        else if (index == 4)
            EXPECT_TRUE(item->isImageAvailable());
        else
            EXPECT_TRUE(item->postRequest()); // fetching
    }
    // Exactly the page in view is placed; the others went to the recycled set.
    ASSERT_EQ(cell->visiblePages().size(), 1);
    EXPECT_EQ((*cell->visiblePages().begin())->index(), 4);
    // A recycled page gives up its old number, so it cannot be mistaken for the page that now
    // shows that index.
    for (PicPanel *page : cell->recycledPages())
        EXPECT_EQ(page->index(), PicPanel::kRecycledIndex);
}

TEST_F(GalleryCellTest, AShorterListRecyclesPagesPastItsEndAndClampsThePage)
{
    auto cell = makeCell(pictures(10, true));
    scrollTo(cell.get(), 7);
    ASSERT_EQ(cell->currentPageIndex(), 7);
    const QList<BBSItemPtr> shorter = pictures(3, true);
    // The cell still sits at offset 7 * 320 = 2240, while three pages span just 960. Setting the
    // list and then updating must bring the page back to 2, the last one left.
    cell->setBbsItemArray(shorter);
    cell->updateCell();
    EXPECT_EQ(cell->currentPageIndex(), 2);
    EXPECT_EQ(cell->scrollView()->contentSize(), QSizeF(3 * 320, 180));
    for (PicPanel *page : cell->visiblePages())
        EXPECT_LT(page->index(), 3);
    EXPECT_TRUE(cell->isDisplayingPageForIndex(2));
    EXPECT_EQ(cell->titleLable()->text(), u"［3/3］图3"_s);
}

TEST_F(GalleryCellTest, TheIndicatorWaitsForTheFirstPictureAndItemsForgetAGoneCell)
{
    const QList<BBSItemPtr> items = pictures(4, false);
    {
        auto cell = makeCell(items);
        // isVisibleTo asks whether the control would be seen if the cell were shown. The cell
        // never is, so isVisible would be false in any case and prove nothing.
        EXPECT_FALSE(cell->pageControl()->isVisibleTo(cell.get()));
        PicPanel *page = cell->pageDisplayedAtIndex(0);
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->active());
        EXPECT_TRUE(page->active()->isAnimating());

        pic(items, 0)->setPhotoImage(picture(Qt::darkCyan));
        // Reports the picture by hand, as nothing is being fetched here. The item must hold its
        // image first, since the call only announces it.
        cell->photoDidFinishLoading(pic(items, 0));
        EXPECT_TRUE(cell->loadReady());
        EXPECT_TRUE(cell->pageControl()->isVisibleTo(cell.get()));
        EXPECT_FALSE(page->active());
        EXPECT_TRUE(page->animted());
        // An item that is not in the list is ignored.
        const QList<BBSItemPtr> others = pictures(1, true);
        cell->photoDidFinishLoading(pic(others, 0));
        // A failure brings the page's active view back, even after a picture has been shown, and
        // the cell stays the item's delegate.
        cell->photoDidFailToLoad(pic(items, 0));
        EXPECT_TRUE(page->active());
        EXPECT_EQ(pic(items, 0)->delegate(), cell.get());
    }
    // Items can outlive the cell, so its destruction has to clear their delegate; otherwise a
    // later picture would be reported to a destroyed object.
    for (const BBSItemPtr &item : items)
        EXPECT_EQ(qobject_cast<BBSPicItem *>(item.data())->delegate(), nullptr);
}

TEST_F(GalleryCellTest, Screenshots)
{
    const QList<BBSItemPtr> items = pictures(5, true);
    // Indexed by the night flag: 0 holds the day picture, 1 the night one.
    QImage shown[2];
    for (bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        auto cell = makeCell(items);
        cell->updateBackground();
        scrollTo(cell.get(), 1);
        cell->show();
        // Lets pending layout and paint events run, so the screenshot and the grab show the
        // settled cell.
        QApplication::processEvents();
        test::saveScreenshot(cell.get(), night ? u"gallery-cell-night"_s : u"gallery-cell-day"_s);

        // The second picture fills the middle, with its caption and dot.
        SCOPED_TRACE(night ? "night" : "day");
        EXPECT_EQ(cell->currentPageIndex(), 1);
        EXPECT_EQ(cell->titleLable()->text(), u"［2/5］图2"_s);
        EXPECT_EQ(cell->pageControl()->currentPage(), 1);
        shown[night] = cell->grab().toImage();
        // Taken 30 pixels above the centre, towards the upper part of the picture and away from
        // the lower edge.
        const QColor middle = shown[night].pixelColor(shown[night].rect().center() - QPoint(0, 30));
        const QColor second = QColor::fromHsv(36, 160, 220);
        // The three channel differences are added up and may reach 30 in total, which allows for
        // small shifts from scaling and painting but not for a neighbour's colour: the hues lie 36
        // apart.
        EXPECT_LE(std::abs(middle.red() - second.red()) + std::abs(middle.green() - second.green())
                      + std::abs(middle.blue() - second.blue()),
                  30)
            << middle.name().toStdString() << " is not the second picture " << second.name().toStdString();
    }
    // The frame around the picture follows the theme.
    EXPECT_NE(shown[0], shown[1]);
    // The setting is shared by the whole process, so it goes back to day for the tests that
    // follow.
    Settings::defaultSetting()->setNight(false);
}

// --- News cells ---

QSharedPointer<BBSNews> news(const QString &title)
{
    auto item = QSharedPointer<BBSNews>::create();
    item->setTitle(title);
    item->setPostDateString(u"2024-03-30 07:12"_s);
    item->setUrlString(u"http://bbs.dravik.example/post-free-1001-1.shtml"_s);
    return item;
}

// Uses the cell's own measuring function, so expected heights follow whatever font is installed
// instead of fixed numbers. The limit of 50 is applied again because the measured height may
// exceed the box it was given.
qreal titleHeight(const QString &text, qreal width)
{
    return std::min<qreal>(
        NewsCell::titlesize(text, platform::View::systemFont(15, true), QSizeF(width, 50)).height(), 50);
}

TEST(NewsCellLayout, CardHeights)
{
    const qreal width = 320;
    const QString shortTitle = u"春天的第一场雨"_s;

    // Title and date line only.
    auto plain = news(shortTitle);
    const qreal plainTitle = titleHeight(shortTitle, width - 32);
    // The fixed parts add up to 16 + 3 + 13 + 6 + 10 = 48, so a title 20 high would give a row of
    // 68.
    EXPECT_DOUBLE_EQ(NewsCell::heightOfCell(plain.data(), width), 16 + plainTitle + 3 + 13 + 6 + 10);
    // Measuring the height also stores the layout with the item, which is what the next check
    // relies on.
    ASSERT_TRUE(NewsCell::storedLayout(*plain));
    // Kept for the item: another width does not recompute it.
    EXPECT_DOUBLE_EQ(NewsCell::heightOfCell(plain.data(), 500), 16 + plainTitle + 3 + 13 + 6 + 10);

    struct Case
    {
        const char *name;
        int thumbWidth;
        int thumbHeight;
        QRectF thumbnail;
    };
    // A thumbnail wider than 60 is scaled down in proportion: 120 by 90 becomes 60 by 45. If
    // either size is missing a 60 by 60 square is used, and a narrow one keeps its size. The right
    // edge stays at 320 - 6 - 10 = 304, so the left edge moves with the width, to 244 or 264.
    const Case thumbnails[] = {
        {"wider than 60", 120, 90, QRectF(320 - 6 - 10 - 60, 16, 60, 45)},
        {"no sizes", 0, 0, QRectF(244, 16, 60, 60)},
        {"no width", 0, 80, QRectF(244, 16, 60, 60)},
        {"narrow", 40, 30, QRectF(320 - 6 - 10 - 40, 16, 40, 30)},
    };
    for (const Case &c : thumbnails) {
        SCOPED_TRACE(c.name);
        auto item = news(shortTitle);
        item->setThumbnail(u"http://img.dravik.example/t.jpg"_s);
        item->setThumbWidth(c.thumbWidth);
        item->setThumbHeight(c.thumbHeight);
        const NewsItemLayout layout = NewsCell::layoutForItem(*item, width);
        EXPECT_EQ(layout.thumbnialRect(), c.thumbnail);
        // Title and thumbnail share one block, and the taller of the two pushes down everything
        // below it.
        const qreal block = std::max(layout.titleRect().height(), c.thumbnail.height());
        EXPECT_DOUBLE_EQ(layout.height(), 16 + block + 3 + 13 + 6 + 10);
    }

    // A 500 x 300 photo in a 320-point row: 250 x 150 at x = 35.
    auto photo = news(shortTitle);
    photo->setPhoto(u"http://img.dravik.example/p.jpg"_s);
    photo->setPhotoWidth(500);
    photo->setPhotoHeight(300);
    photo->setDetail(u"窗外下起了今年春天的第一场雨。"_s);
    const NewsItemLayout withPhoto = NewsCell::layoutForItem(*photo, width);
    // The left edge centres the image, (320 - 250) / 2 = 35, and its top is 38 plus the title
    // height, just below the date line.
    EXPECT_EQ(withPhoto.imageRect(), QRectF(35, 16 + plainTitle + 3 + 13 + 6, 250, 150));
    // For a QRectF, bottom() is exactly top plus height, unlike the integer QRect, so no
    // correction by one is needed. With title height t the image ends at t + 188 and the line
    // starts at t + 197.
    EXPECT_DOUBLE_EQ(withPhoto.lineRect().top(), withPhoto.imageRect().bottom() + 12 - 3);
    EXPECT_EQ(withPhoto.containerRect().topLeft(), QPointF(8, 10));
    // The container starts 10 below the top of the row, so the row is that much taller than the
    // container.
    EXPECT_DOUBLE_EQ(withPhoto.height(), withPhoto.containerRect().height() + 10);

    // A title of more than three lines is cut at 50 points.
    auto longTitle = news(QString(200, u'雨'));
    EXPECT_DOUBLE_EQ(NewsCell::layoutForItem(*longTitle, width).titleRect().height(), 50);
}

TEST(NewsCellLayout, TheCellFollowsItsItemAndTheme)
{
    auto item = news(u"山里的小镇，慢下来的三天"_s);
    item->setDetail(u"在山里的小镇住了三天，每天听着鸟叫醒来。"_s);
    item->setThumbnail(u"not a web address"_s);
    item->setThumbWidth(80);
    item->setThumbHeight(60);
    for (bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        NewsCell cell;
        cell.resize(320, 100);
        // Must come before storedLayout is dereferenced below, as this call computes and keeps the
        // layout. The item outlives both rounds, so the second one reuses what the first stored.
        const qreal height = NewsCell::heightOfCell(item.data(), 320);
        // Rounded up, because a widget's height is a whole number and rounding down could cut off
        // the last fraction of the card.
        cell.resize(320, int(std::ceil(height)));
        cell.setItem(item);
        cell.updateBackground();
        cell.show();
        QApplication::processEvents();
        EXPECT_EQ(cell.titleLab()->text(), item->title());
        EXPECT_EQ(cell.sourceLabel()->text(), item->postDateString());
        EXPECT_EQ(cell.detailLabel()->text(), item->detail());
        // toAlignedRect gives the smallest integer rectangle that encloses the layout's fractional
        // one, so the container may be slightly larger than computed but never smaller.
        EXPECT_EQ(cell.containerView()->geometry(),
                  NewsCell::storedLayout(*item)->containerRect().toAlignedRect());
        EXPECT_EQ(cell.night(), night);
        if (night)
            test::expectReadable(&cell, u"news-cell-night"_s);
        else
            test::saveScreenshot(&cell, u"news-cell-day"_s);

        NewsHeader header;
        header.resize(320, 28);
        header.show();
        QApplication::processEvents();
        if (night)
            test::expectReadable(&header, u"news-header-night"_s);
        else
            test::saveScreenshot(&header, u"news-header-day"_s);
    }
    // Puts the shared setting back to day, since the loop ends on night.
    Settings::defaultSetting()->setNight(false);
}

} // namespace
