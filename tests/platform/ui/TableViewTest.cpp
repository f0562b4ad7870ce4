#include "UiTestSupport.h"

#include "platform/Animations.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "support/TestSupport.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A cell that counts its reuses.
class CountingCell : public TableViewCell
{
public:
    explicit CountingCell(const QString &identifier) : TableViewCell(Style::Default, identifier) {}
    void prepareForReuse() override
    {
        TableViewCell::prepareForReuse();
        ++mReuses;
    }
    int mReuses = 0;
};

// Sections of rows, a header per section when asked, and a log of what the
// table tells.
class Lists : public TableViewDataSource, public TableViewDelegate
{
public:
    int numberOfSections(TableView *) override { return int(mRows.size()); }
    int numberOfRows(TableView *, int section) override { return mRows.value(section); }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override
    {
        auto *cell = static_cast<CountingCell *>(table->dequeueReusableCell(QStringLiteral("Row")));
        if (!cell) {
            cell = new CountingCell(QStringLiteral("Row"));
            ++mCreated;
        }
        cell->textLabel()->setText(QStringLiteral("%1-%2%3").arg(path.section).arg(path.row).arg(mSuffix));
        if (mWithButton && !cell->findChild<QPushButton *>()) {
            auto *button = new QPushButton(QStringLiteral("收藏"), cell->contentView());
            button->setGeometry(250, 7, 60, 30);
            QObject::connect(button, &QPushButton::clicked, [this]() { ++mButtonClicks; });
        }
        return cell;
    }
    qreal heightForRow(TableView *, const IndexPath &) override { return 44; }
    qreal heightForHeader(TableView *, int) override { return mHeaderHeight; }
    QWidget *viewForHeader(TableView *, int section) override
    {
        if (mHeaderHeight <= 0)
            return nullptr;
        ++mHeadersMade;
        return new QLabel(QStringLiteral("section %1").arg(section));
    }
    void didSelectRow(TableView *, const IndexPath &path) override { mSelected.append(path); }
    void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) override { ++mDisplayed; }
    void scrollViewWillBeginDragging(ScrollView *) override { mEvents.append(QStringLiteral("begin")); }
    void scrollViewDidScroll(ScrollView *view) override { mOffsets.append(view->contentOffset().y()); }
    void scrollViewDidEndDragging(ScrollView *view, bool willDecelerate) override
    {
        mEvents.append(willDecelerate ? QStringLiteral("end+decelerate") : QStringLiteral("end"));
        mReleaseOffset = view->contentOffset().y();
        if (mRefreshOnRelease && view->contentOffset().y() <= -60)
            view->setContentInset(QMarginsF(0, 60, 0, 0));
    }
    void scrollViewDidEndDecelerating(ScrollView *) override { mEvents.append(QStringLiteral("stopped")); }

    QList<int> mRows{100};
    QString mSuffix;
    qreal mHeaderHeight = 0;
    bool mWithButton = false;
    bool mRefreshOnRelease = false;
    int mCreated = 0;
    int mHeadersMade = 0;
    int mDisplayed = 0;
    int mButtonClicks = 0;
    QList<IndexPath> mSelected;
    QStringList mEvents;
    QList<qreal> mOffsets;
    qreal mReleaseOffset = 0;
};

class UiTableViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mTable.resize(320, 300);
        mTable.setDataSource(&mLists);
        mTable.setDelegate(&mLists);
        mTable.show();
        mTable.reloadData();
    }

    QString textAt(const IndexPath &path)
    {
        TableViewCell *cell = mTable.cellForRow(path);
        return cell ? cell->textLabel()->text() : QString();
    }

    ScopedInstantAnimations mInstant;
    Lists mLists;
    TableView mTable;
};

TEST_F(UiTableViewTest, OnlyRowsInViewGetCellsAndCellsAreReused)
{
    // 300 points show rows 0 to 6 (the seventh partly).
    EXPECT_EQ(mTable.visibleCells().size(), 7);
    EXPECT_EQ(mLists.mCreated, 7);
    EXPECT_EQ(mTable.contentSize(), QSizeF(320, 4400));
    EXPECT_EQ(textAt({0, 6}), QStringLiteral("0-6"));
    EXPECT_EQ(mTable.cellForRow({0, 6})->geometry(), QRect(0, 264, 320, 44));

    mTable.setContentOffset(QPointF(0, 440));
    EXPECT_EQ(mTable.indexPathsForVisibleRows().first(), (IndexPath{0, 10}));
    EXPECT_EQ(textAt({0, 10}), QStringLiteral("0-10"));
    EXPECT_EQ(mTable.cellForRow({0, 10})->geometry(), QRect(0, 0, 320, 44));
    // Scrolling a page on reuses the cells that left.
    EXPECT_LE(mLists.mCreated, 8);
    int reuses = 0;
    for (TableViewCell *cell : mTable.visibleCells())
        reuses += static_cast<CountingCell *>(cell)->mReuses;
    EXPECT_GE(reuses, 6);
    EXPECT_EQ(mTable.cellForRow({0, 0}), nullptr);
}

TEST_F(UiTableViewTest, HeadersTakeTheirHeightAndStayPinnedInThePlainStyle)
{
    mLists.mRows = {3, 20};
    mLists.mHeaderHeight = 22;
    mTable.reloadData();
    EXPECT_EQ(mTable.rectForHeader(1), QRect(0, 22 + 3 * 44, 320, 22));
    EXPECT_EQ(mTable.rectForRow({1, 0}), QRect(0, 22 + 3 * 44 + 22, 320, 44));
    EXPECT_EQ(mTable.indexPathForRow(QPointF(10, 22 + 44 + 1)), (IndexPath{0, 1}));
    EXPECT_FALSE(mTable.indexPathForRow(QPointF(10, 5)).has_value()); // a header
    EXPECT_FALSE(mTable.indexPathForRow(QPointF(10, 100000)).has_value());
    ASSERT_NE(mTable.headerView(0), nullptr);
    EXPECT_EQ(static_cast<QLabel *>(mTable.headerView(0))->text(), QStringLiteral("section 0"));

    // Deep in section 1, its header sits at the top of the view.
    mTable.setContentOffset(QPointF(0, 400));
    QWidget *header = mTable.headerView(1);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->geometry(), QRect(0, 0, 320, 22));
    EXPECT_EQ(mTable.headerView(0), nullptr);
    // Header views are kept until the next reload.
    const int made = mLists.mHeadersMade;
    mTable.setContentOffset(QPointF(0, 0));
    mTable.setContentOffset(QPointF(0, 400));
    EXPECT_EQ(mLists.mHeadersMade, made);
}

TEST_F(UiTableViewTest, ClickSelectsTheRowAndAControlInTheCellKeepsItsClick)
{
    TableViewCell *cell = mTable.cellForRow({0, 2});
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->contentView(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
    ASSERT_EQ(mLists.mSelected, QList<IndexPath>{(IndexPath{0, 2})});
    EXPECT_TRUE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(mTable.indexPathForSelectedRow(), (IndexPath{0, 2}));
    mTable.deselectRow({0, 2}, true);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(mTable.indexPathForSelectedRow().has_value());

    mLists.mWithButton = true;
    mTable.reloadData();
    auto *button = mTable.cellForRow({0, 3})->findChild<QPushButton *>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(mLists.mButtonClicks, 1);
    EXPECT_EQ(mLists.mSelected.size(), 1);
}

TEST_F(UiTableViewTest, PressHighlightsAndADragCancelsTheTap)
{
    TableViewCell *cell = mTable.cellForRow({0, 1});
    uitest::press(&mTable, QPoint(100, 60));
    EXPECT_TRUE(cell->isHighlighted());
    for (int y = 70; y <= 120; y += 10)
        uitest::moveTo(&mTable, QPoint(100, y));
    EXPECT_FALSE(cell->isHighlighted());
    uitest::release(&mTable, QPoint(100, 120));
    EXPECT_TRUE(mLists.mSelected.isEmpty());
}

TEST_F(UiTableViewTest, DragPastTheTopGivesANegativeOffsetAndBouncesBack)
{
    uitest::drag(&mTable, QPoint(100, 20), QPoint(100, 220), 10, 16, false);
    EXPECT_TRUE(mTable.isDragging());
    // The drag counts from where it began, the first 20-point move; the 180
    // points after it, all past the top, move the content half as far.
    EXPECT_NEAR(mTable.contentOffset().y(), -90, 1.0);
    EXPECT_EQ(mLists.mEvents, QStringList{QStringLiteral("begin")});
    uitest::release(&mTable, QPoint(100, 220));
    EXPECT_EQ(mLists.mEvents, (QStringList{"begin", "end+decelerate", "stopped"}));
    EXPECT_NEAR(mLists.mReleaseOffset, -90, 1.0);
    EXPECT_EQ(mTable.contentOffset().y(), 0);
    EXPECT_FALSE(mTable.isDragging());
    EXPECT_FALSE(mTable.isDecelerating());
}

TEST_F(UiTableViewTest, AnInsetSetOnReleaseHoldsTheContentBelowTheTop)
{
    // As a pull-to-refresh header does: past -60 on release, a 60-point inset.
    mLists.mRefreshOnRelease = true;
    uitest::drag(&mTable, QPoint(100, 20), QPoint(100, 200));
    EXPECT_EQ(mTable.contentOffset().y(), -60);
    EXPECT_EQ(mTable.minimumContentOffset().y(), -60);
    // Taking the inset away at rest brings the content back to the top.
    mTable.setContentInset(QMarginsF());
    EXPECT_EQ(mTable.contentOffset().y(), 0);
    EXPECT_EQ(mLists.mOffsets.last(), 0);
}

TEST_F(UiTableViewTest, AnimatedBounceSettlesAgainstTheInset)
{
    Animations::setInstant(false);
    mLists.mRefreshOnRelease = true;
    uitest::drag(&mTable, QPoint(100, 20), QPoint(100, 220));
    EXPECT_TRUE(mTable.isDecelerating());
    ASSERT_TRUE(test::waitUntil([&]() { return !mTable.isDecelerating(); }, 3000));
    EXPECT_EQ(mTable.contentOffset().y(), -60);
    EXPECT_EQ(mLists.mEvents.last(), QStringLiteral("stopped"));
}

TEST_F(UiTableViewTest, AFlickDeceleratesWithinTheContent)
{
    // Fast upward moves, then release: the content goes on and stops in range.
    uitest::drag(&mTable, QPoint(100, 280), QPoint(100, 80), 5, 10);
    EXPECT_EQ(mLists.mEvents, (QStringList{"begin", "end+decelerate", "stopped"}));
    EXPECT_GT(mTable.contentOffset().y(), 200);
    EXPECT_LE(mTable.contentOffset().y(), mTable.maximumContentOffset().y());

    // A slow drag within the content stops where it is.
    mLists.mEvents.clear();
    const qreal before = mTable.contentOffset().y();
    uitest::drag(&mTable, QPoint(100, 200), QPoint(100, 150), 10, 100);
    EXPECT_EQ(mLists.mEvents, (QStringList{"begin", "end"}));
    EXPECT_NEAR(mTable.contentOffset().y(), before + 40, 1.0);
}

TEST_F(UiTableViewTest, ReloadRowsScrollToRowAndAShorterList)
{
    mLists.mRows = {30};
    mTable.reloadData();
    mTable.scrollToRow({0, 20}, TableView::ScrollPosition::Top, false);
    EXPECT_EQ(mTable.contentOffset().y(), 20 * 44);
    mTable.scrollToRow({0, 29}, TableView::ScrollPosition::Bottom, false);
    EXPECT_EQ(mTable.contentOffset().y(), 30 * 44 - 300);
    mTable.scrollToRow({0, 2}, TableView::ScrollPosition::None, false);
    EXPECT_EQ(mTable.contentOffset().y(), 2 * 44);
    // A row near the end can't come to the top: the offset stays in range.
    mTable.scrollToRow({0, 29}, TableView::ScrollPosition::Top, false);
    EXPECT_EQ(mTable.contentOffset().y(), 30 * 44 - 300);

    TableViewCell *before = mTable.cellForRow({0, 25});
    mTable.reloadRows({{0, 25}});
    ASSERT_NE(mTable.cellForRow({0, 25}), nullptr);
    EXPECT_EQ(textAt({0, 25}), QStringLiteral("0-25"));
    EXPECT_TRUE(mTable.cellForRow({0, 25})->isVisible());
    Q_UNUSED(before)

    mLists.mRows = {3};
    mTable.reloadData();
    EXPECT_EQ(mTable.contentOffset().y(), 0);
    EXPECT_EQ(mTable.visibleCells().size(), 3);
}

namespace {

// Counts the paints of a widget and of everything in it.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *root)
    {
        root->installEventFilter(this);
        for (QWidget *child : root->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int paints = 0;
};

} // namespace

TEST_F(UiTableViewTest, AReloadGivesEachRowItsOwnCellInPlace)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mTable));
    QCoreApplication::processEvents();
    QHash<IndexPath, TableViewCell *> before;
    for (const IndexPath &path : mTable.indexPathsForVisibleRows())
        before.insert(path, mTable.cellForRow(path));
    ASSERT_EQ(before.size(), 7);
    const auto sameCells = [&](int rows) {
        for (int row = 0; row < rows; ++row) {
            if (mTable.cellForRow({0, row}) != before.value({0, row}))
                return false;
        }
        return true;
    };

    // Nothing changed: the same cells, nothing painted again.
    PaintCounter counter(&mTable);
    mTable.reloadData();
    EXPECT_TRUE(sameCells(7));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    // New texts: the same cells show them.
    mLists.mSuffix = QStringLiteral("b");
    mTable.reloadData();
    EXPECT_TRUE(sameCells(7));
    EXPECT_EQ(textAt({0, 6}), QStringLiteral("0-6b"));
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);

    // Fewer rows: the rows left keep their cells, the others are hidden in
    // the pool and come back for the rows that return.
    mLists.mRows = {3};
    mTable.reloadData();
    EXPECT_TRUE(sameCells(3));
    EXPECT_EQ(mTable.visibleCells().size(), 3);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(it.value()->isVisible(), it.key().row < 3) << it.key().row;
    mLists.mRows = {100};
    mTable.reloadData();
    EXPECT_EQ(mTable.visibleCells().size(), 7);
    EXPECT_EQ(mLists.mCreated, 7);
    for (TableViewCell *cell : std::as_const(before))
        EXPECT_TRUE(cell->isVisible());

    // A scrolled table: rows that come into view take any kept cell.
    mTable.setContentOffset(QPointF(0, 44 * 20));
    mTable.reloadData();
    EXPECT_EQ(textAt({0, 20}), QStringLiteral("0-20b"));
    EXPECT_LE(mLists.mCreated, 8);
}

TEST_F(UiTableViewTest, RowsFadeOutWhereTheyWereAndFadeIn)
{
    mLists.mRows = {2, 3};
    mTable.reloadData();
    const auto fading = [this] {
        int n = 0;
        for (QLabel *ghost : mTable.findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            n += qobject_cast<QGraphicsOpacityEffect *>(ghost->graphicsEffect()) ? 1 : 0;
        return n;
    };
    {
        Animations::setInstant(false);
        // The second group folds: its three rows leave pictures that fade.
        const QRect second = mTable.cellForRow({1, 0})->geometry();
        mLists.mRows = {2, 0};
        mTable.deleteRows({{1, 0}, {1, 1}, {1, 2}}, TableView::RowAnimation::Fade);
        EXPECT_EQ(mTable.numberOfRows(1), 0);
        EXPECT_EQ(fading(), 3);
        bool atItsPlace = false;
        for (QLabel *ghost : mTable.findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            atItsPlace = atItsPlace || ghost->geometry() == second;
        EXPECT_TRUE(atItsPlace);
        EXPECT_TRUE(test::waitUntil([&] { return fading() == 0; }, 2000));

        // It opens again: its rows come in transparent and end opaque.
        mLists.mRows = {2, 3};
        mTable.insertRows({{1, 0}, {1, 1}, {1, 2}}, TableView::RowAnimation::Fade);
        ASSERT_TRUE(mTable.cellForRow({1, 2}));
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(mTable.cellForRow({1, 2})->graphicsEffect());
        ASSERT_TRUE(effect);
        EXPECT_LT(effect->opacity(), 1.0);
        EXPECT_FALSE(mTable.cellForRow({0, 0})->graphicsEffect()) << "rows that stay don't fade";
        EXPECT_TRUE(test::waitUntil([&] { return !mTable.cellForRow({1, 2})->graphicsEffect(); }, 2000));
        Animations::setInstant(true);
    }
    // With instant animations nothing is left over at all.
    mLists.mRows = {2, 0};
    mTable.deleteRows({{1, 0}, {1, 1}, {1, 2}}, TableView::RowAnimation::Fade);
    EXPECT_EQ(fading(), 0);
    mLists.mRows = {2, 3};
    mTable.insertRows({{1, 0}, {1, 1}, {1, 2}}, TableView::RowAnimation::Fade);
    EXPECT_FALSE(mTable.cellForRow({1, 0})->graphicsEffect());
    EXPECT_EQ(textAt({1, 2}), QStringLiteral("1-2"));
}

TEST_F(UiTableViewTest, WheelScrollsWithinTheContentOnly)
{
    auto wheel = [&](int angle) {
        QWheelEvent event(QPointF(100, 100), mTable.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&mTable, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(wheel(120)); // already at the top: the parent may scroll
    EXPECT_EQ(mTable.contentOffset().y(), 0);
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(mTable.contentOffset().y(), 40);
    EXPECT_EQ(mLists.mOffsets.last(), 40);
    EXPECT_TRUE(mLists.mEvents.isEmpty()); // no drag callbacks
    mTable.setContentOffset(mTable.maximumContentOffset());
    EXPECT_FALSE(wheel(-120));
    EXPECT_EQ(mTable.contentOffset().y(), 4400 - 300);
}

TEST_F(UiTableViewTest, TableHeaderViewComesFirst)
{
    auto *header = new QLabel(QStringLiteral("搜索"));
    header->resize(320, 44);
    mTable.setTableHeaderView(header);
    EXPECT_EQ(mTable.rectForRow({0, 0}).top(), 44);
    EXPECT_EQ(header->geometry(), QRect(0, 0, 320, 44));
    EXPECT_EQ(mTable.contentSize().height(), 44 + 4400);
    mTable.setTableHeaderView(nullptr);
    EXPECT_EQ(mTable.rectForRow({0, 0}).top(), 0);
}

// Cells of a maker that keeps them, and cells without reuse identifier.
class OwnCells : public TableViewDataSource
{
public:
    int numberOfRows(TableView *, int) override { return 20; }
    TableViewCell *cellForRow(TableView *, const IndexPath &path) override
    {
        if (path.row == 0)
            return mKept;
        auto *cell = new TableViewCell;
        mLoose.append(cell);
        return cell;
    }
    QObject mOwner;
    QPointer<TableViewCell> mKept = new TableViewCell(TableViewCell::Style::Default, QString(), nullptr);
    QList<QPointer<TableViewCell>> mLoose;
};

TEST_F(UiTableViewTest, CellsWithoutIdentifierGoUnlessTheirMakerKeepsThem)
{
    OwnCells source;
    QWidget keeper;
    source.mKept->setParent(&keeper);
    TableView table;
    table.resize(320, 100);
    table.setDataSource(&source);
    table.show();
    table.reloadData();
    ASSERT_FALSE(source.mLoose.isEmpty());
    QPointer<TableViewCell> loose = source.mLoose.first();
    table.setContentOffset(QPointF(0, 400));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(loose.isNull());
    EXPECT_FALSE(source.mKept.isNull());
    table.setContentOffset(QPointF(0, 0));
    EXPECT_EQ(table.cellForRow({0, 0}), source.mKept.data());
    table.setDataSource(nullptr);
}

} // namespace
