// The list cells: what each label shows for a thread or a board, the read
// and unread title fonts, the double row's halves and touches, and the
// theme.
#include "BrowseTestSupport.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSTopic.h"
#include "platform/AppFont.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "screens/browse/BankCell.h"
#include "screens/browse/BrowseImages.h"
#include "screens/browse/DoubleItemCell.h"
#include "screens/browse/DoubleItemCellDelegate.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/TopicCell.h"

#include <QApplication>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr quint64 kUnknown = BBSItem::kUnknownReplyNumber;

BBSItemPtr thread(const QString &title, const QString &otherDes, const QString &posted, const QString &updated,
                  quint64 replies, const QString &url = QString())
{
    auto item = BBSItemPtr::create();
    item->setTitle(title);
    item->setOtherDes(otherDes);
    item->setPostDateString(posted);
    item->setUpdateDateString(updated);
    item->setMReplyNumber(replies);
    item->setUrlString(url.isNull() ? u"http://bbs.dravik.example/post-"_s + title + u".shtml"_s : url);
    return item;
}

using BrowseCellsTest = browsetest::BrowseFixture;

TEST_F(BrowseCellsTest, ItemCellLabels)
{
    struct Case
    {
        const char *name;
        BBSItemPtr item;
        QString date;
        QString reply;
    };
    const Case cases[] = {
        {"a count", thread(u"t"_s, {}, u"05-01"_s, u"05-02"_s, 42), u"05-01"_s, u"42回复"_s},
        {"a count of 0 shows", thread(u"t"_s, {}, {}, {}, 0), QString(), u"0回复"_s},
        {"no count: the other date", thread(u"t"_s, {}, u"05-01"_s, u"05-02"_s, kUnknown), u"05-01"_s, u"05-02"_s},
        {"description first, then the post date", thread(u"t"_s, u"发现"_s, u"05-01"_s, {}, kUnknown), u"发现"_s,
         u"05-01"_s},
        {"only an update date", thread(u"t"_s, {}, {}, u"05-02"_s, kUnknown), u"05-02"_s, QString()},
        {"nothing", thread(u"t"_s, {}, {}, {}, kUnknown), QString(), QString()},
    };
    ItemCell cell;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemCell::dateText(*c.item), c.date);
        EXPECT_EQ(ItemCell::replyText(*c.item), c.reply);
        cell.setItem(c.item);
        EXPECT_EQ(cell.dateLabel()->text(), c.date);
        EXPECT_EQ(cell.replyLabel()->text(), c.reply);
        EXPECT_EQ(cell.titleLabel()->text(), u"t"_s);
    }
    // A reused cell shows nothing of its last thread.
    auto author = thread(u"u"_s, {}, u"05-01"_s, {}, 1);
    author->setAuthor(u"听雨人"_s);
    cell.setItem(author);
    EXPECT_EQ(cell.writterLabel()->text(), u"听雨人"_s);
    cell.setItem(thread(u"v"_s, {}, {}, {}, kUnknown));
    EXPECT_TRUE(cell.writterLabel()->text().isEmpty());
    EXPECT_TRUE(cell.dateLabel()->text().isEmpty());
}

// A row's reply count shows whole, or ends in "…", in every list that shows
// one, at the real row width and in the font the application draws it in;
// its Han glyphs take the mainland forms, whose 复 fills its cell (the
// Japanese form, which a font system asked without a language may pick, is
// two thirds as wide, and "回复" read as cut off).
TEST_F(BrowseCellsTest, TheReplyCountShowsWholeInEveryRow)
{
    if (platform::AppFont::simplifiedChineseFamily().isEmpty())
        GTEST_SKIP() << "no Simplified Chinese font installed";
    constexpr quint64 kHuge = 18446744073709551614ull;
    ItemCell single;
    single.resize(375, 70);
    DoubleItemCell pair;
    pair.resize(375, 70);
    struct Row
    {
        const char *name;
        std::function<void(quint64)> show;
        QLabel *label;
    };
    const Row rows[] = {
        {"a board's or the hot list's row", [&](quint64 n) { single.setItem(thread(u"t"_s, {}, {}, {}, n)); },
         single.replyLabel()},
        {"a double row's left half", [&](quint64 n) { pair.setLeftItem(thread(u"左"_s, {}, {}, {}, n)); },
         pair.leftInfo()},
        {"a double row's right half", [&](quint64 n) { pair.setRightItem(thread(u"右"_s, {}, {}, {}, n)); },
         pair.rightInfo()},
    };
    for (const Row &row : rows) {
        for (const quint64 replies : {quint64(42), kHuge}) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(replies));
            row.show(replies);
            auto *label = qobject_cast<platform::Label *>(row.label);
            ASSERT_TRUE(label);
            const QStringList shown = label->shownLines();
            ASSERT_EQ(shown.size(), 1);
            const QFontMetrics metrics(label->font());
            EXPECT_LE(metrics.horizontalAdvance(shown.first()), label->contentsRect().width());
            if (replies == kHuge)
                EXPECT_TRUE(shown.first().endsWith(QChar(0x2026))) << shown.first().toStdString();
            else
                EXPECT_EQ(shown.first(), label->text());
            // The glyph drawn for 复 in the label's font, as laid out.
            QTextLayout layout(u"复"_s, label->font());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            ASSERT_EQ(runs.size(), 1);
            // Its outline, away from the rounding of a small size.
            QRawFont drawn = runs.first().rawFont();
            drawn.setPixelSize(1000);
            const quint32 glyph = runs.first().glyphIndexes().value(0);
            const qreal advance = drawn.advancesForGlyphIndexes({glyph}).value(0).x();
            EXPECT_GE(drawn.boundingRect(glyph).width(), 0.85 * advance) << drawn.familyName().toStdString();
        }
    }
}

TEST_F(BrowseCellsTest, ReadThreadsHavePlainTitles)
{
    const BBSItemPtr read = thread(u"读过"_s, {}, {}, {}, 1);
    const BBSItemPtr unread = thread(u"没读"_s, {}, {}, {}, 1);
    History::defaultHistory()->addHistory(thread(u"读过"_s, {}, {}, {}, 1));
    ItemCell cell;
    cell.setItem(read);
    EXPECT_FALSE(cell.titleLabel()->font().bold());
    cell.setItem(unread);
    EXPECT_TRUE(cell.titleLabel()->font().bold());
    // After a tap the read font comes at once.
    cell.setReaded();
    EXPECT_FALSE(cell.titleLabel()->font().bold());
    EXPECT_FALSE(ItemCell::isVisited(BBSItemPtr()));
    auto noAddress = BBSItemPtr::create();
    noAddress->setTitle(u"读过"_s);
    EXPECT_FALSE(ItemCell::isVisited(noAddress));
}

class RecordingDoubleDelegate : public DoubleItemCellDelegate
{
public:
    QStringList clicked;
    void onDoubleItemClick(const BBSItemPtr &item, DoubleItemCell *) override { clicked.append(item->title()); }
};

TEST_F(BrowseCellsTest, DoubleRowHalves)
{
    DoubleItemCell cell;
    cell.resize(375, 70);
    // A count of 0 shows on the left, not on the right.
    cell.setLeftItem(thread(u"左"_s, {}, {}, {}, 0));
    cell.setRightItem(thread(u"右"_s, {}, {}, {}, 0));
    EXPECT_EQ(cell.leftInfo()->text(), u"0 回复"_s);
    EXPECT_TRUE(cell.rightInfo()->text().isEmpty());
    cell.setRightItem(thread(u"右"_s, u"发现"_s, u"05-01"_s, {}, 3));
    EXPECT_EQ(cell.rightInfo()->text(), u"发现"_s);
    cell.setRightItem(thread(u"右"_s, {}, u"05-01"_s, {}, 3));
    EXPECT_EQ(cell.rightInfo()->text(), u"05-01"_s);
    cell.setRightItem(thread(u"右"_s, {}, {}, {}, kUnknown));
    EXPECT_TRUE(cell.rightInfo()->text().isEmpty());

    // Touches: each half tells its own thread; without a right thread the
    // right half does nothing.
    RecordingDoubleDelegate delegate;
    cell.setDoubleItemDelegate(&delegate);
    const QPoint left(60, 35);
    const QPoint right(300, 35);
    cell.touchesBegan(left);
    EXPECT_FALSE(cell.b1()->isHidden());
    EXPECT_TRUE(cell.b2()->isHidden());
    cell.touchesEnded(left);
    cell.touchesBegan(right);
    EXPECT_FALSE(cell.b2()->isHidden());
    cell.touchesEnded(right);
    EXPECT_EQ(delegate.clicked, QStringList({u"左"_s, u"右"_s}));
    // The highlights go shortly after.
    EXPECT_TRUE(test::waitUntil([&] { return cell.b1()->isHidden() && cell.b2()->isHidden(); }, 1000));

    cell.setRightItem({});
    EXPECT_TRUE(cell.rightTitle()->text().isEmpty());
    cell.touchesBegan(right);
    EXPECT_TRUE(cell.b2()->isHidden());
    cell.touchesEnded(right);
    EXPECT_EQ(delegate.clicked.size(), 2);

    // Marked read: the half's title loses its bold.
    const BBSItemPtr left2 = thread(u"左"_s, {}, {}, {}, 0);
    cell.setLeftItem(left2);
    EXPECT_TRUE(cell.leftTitle()->font().bold());
    cell.setVisit(left2);
    EXPECT_FALSE(cell.leftTitle()->font().bold());

    // A real click on the cell reaches the delegate the same way.
    cell.setRightItem(thread(u"再右"_s, {}, {}, {}, 1));
    cell.show();
    QWidget *area = cell.findChild<QWidget *>(u"doubleItemTouchArea"_s);
    ASSERT_TRUE(area);
    QTest::mouseClick(area, Qt::LeftButton, {}, area->mapFrom(&cell, right));
    EXPECT_EQ(delegate.clicked.last(), u"再右"_s);
}

TEST_F(BrowseCellsTest, NightModeRecoloursLabelsAndMarks)
{
    auto board = BBSTopic::initWithValue(u"自由闲谈"_s, u"http://bbs.dravik.example/list-free-1.shtml"_s);
    board->setFavor(true);
    BankCell bank;
    bank.setItem(board);
    ItemCell item;
    item.setItem(thread(u"t"_s, {}, u"05-01"_s, {}, 1));
    const QColor dayTitle = item.titleLabel()->palette().color(QPalette::WindowText);
    const qint64 dayMark = bank.indicatorView()->pixmap().cacheKey();
    EXPECT_EQ(TopicCell::indicatorImageName(true, false), u"topic_btn_favor.png"_s);

    Settings::defaultSetting()->setNight(true);
    item.updateBackground();
    bank.updateBackground();
    EXPECT_NE(item.titleLabel()->palette().color(QPalette::WindowText), dayTitle);
    EXPECT_EQ(item.titleLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
    EXPECT_EQ(item.dateLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontGrayColor());
    EXPECT_EQ(bank.indicatorView()->pixmap().cacheKey(),
              BrowseImages::imageNamed(u"topic_btn_favor_nt.png"_s).cacheKey());
    EXPECT_NE(bank.indicatorView()->pixmap().cacheKey(), dayMark);

    // The board rows' separator starts under the name.
    bank.resize(375, 44);
    EXPECT_EQ(bank.startPoint(), QPointF(42, 44));
    EXPECT_EQ(bank.endPoint(), QPointF(355, 44));
    // An unmarked board flips to the unmarked picture.
    board->setFavor(false);
    bank.updatIndicator(true);
    EXPECT_EQ(bank.indicatorView()->pixmap().cacheKey(),
              BrowseImages::imageNamed(u"topic_btn_unfavor_nt.png"_s).cacheKey());
}

} // namespace
