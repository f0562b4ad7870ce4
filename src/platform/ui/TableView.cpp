/*
 * Lays out rows by section and keeps cells just for the rows in view, recycling them by
 * identifier. computeLayout asks for counts and heights and caches positions; layoutContent then
 * compares the visible range with mVisible, retires cells that left and has placeCell request the
 * missing ones. Retired cells wait in mPool until dequeueReusableCell hands them out. Setting a
 * data source or delegate clears mLoaded, and the next layoutContent turns that into a full
 * reload. Touches arrive through TableTouchObserver, which highlights on press and selects on
 * release.
 */
#include "platform/ui/TableView.h"

#include <QCoreApplication>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QLineF>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Marks cells that came without a parent widget; retire deletes these when they have no reuse
// identifier.
const char *const kOwnedProperty = "platform.tableOwnsCell";

// A touch that starts on one of these inside a cell belongs to it.
bool isControl(QWidget *w)
{
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSlider *>(w)
        || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w)
        || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w);
}

} // namespace

qreal TableViewDelegate::heightForRow(TableView *tableView, const IndexPath &)
{
    // The same value computeLayout uses when there is no delegate, so a delegate that doesn't
    // override this changes nothing.
    return tableView->rowHeight();
}

qreal TableViewDelegate::heightForHeader(TableView *tableView, int)
{
    return tableView->sectionHeaderHeight();
}

// The table's own touch handling: highlight on touch-down, select on
// release, give up when a drag or another gesture takes the touch.
class TableTouchObserver final : public GestureRecognizer
{
public:
    explicit TableTouchObserver(TableView *table) : GestureRecognizer(table), mTable(table)
    {
        setObservesTouches(true);
        setCancelsTouchesInView(false);
    }

protected:
    void touchBegan(const Touch &touch) override
    {
        mTable->touchDown(touch.target, locationInView());
    }
    void touchMoved(const Touch &touch) override
    {
        // Straight-line distance from the start: a move of 6 across and 8 down is exactly 10 and
        // still counts as a tap.
        if (QLineF(touch.startGlobal, touch.global).length() > 10.0) {
            fail();
            mTable->touchCancelled();
        }
    }
    void touchEnded(const Touch &) override
    {
        recognize();
        mTable->touchUp();
    }
    void touchCancelled() override { mTable->touchCancelled(); }

private:
    TableView *mTable;
};

TableView::TableView(QWidget *parent, Style style) : ScrollView(parent), mStyle(style)
{
    mSeparatorColor = View::separatorColor();
    setAlwaysBounceVertical(true);
    View::setBackgroundColor(this, style == Style::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
    mTouch = new TableTouchObserver(this);
}

TableView::~TableView()
{
    // The base destructor runs after this one, so its delegate is cleared as well and teardown
    // can't call into an object that may already be gone.
    mDataSource = nullptr;
    mTableDelegate = nullptr;
    ScrollView::setDelegate(nullptr);
}

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    mDataSource = dataSource;
    // Nothing is asked of the new source yet. The next layoutContent sees the flag and reloads, so
    // setting source and delegate together costs one reload.
    mLoaded = false;
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    mTableDelegate = delegate;
    // One object answers both the table and the scroll callbacks, so the two pointers have to
    // change together.
    ScrollView::setDelegate(delegate);
    mLoaded = false;
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    mSeparatorStyle = style;
    for (const QPointer<TableViewCell> &cell : std::as_const(mVisible)) {
        if (cell)
            cell->setSeparator(style == SeparatorStyle::SingleLine, mSeparatorColor);
    }
}

void TableView::setSeparatorColor(const QColor &color)
{
    mSeparatorColor = color;
    // Setting the same style again passes the new colour to the cells on screen; later ones get it
    // in placeCell.
    setSeparatorStyle(mSeparatorStyle);
}

void TableView::setTableHeaderView(QWidget *view)
{
    if (mTableHeaderView && mTableHeaderView != view) {
        removeSubview(mTableHeaderView);
        // The table disposes of the view it replaces, so a caller can't put an old header back
        // later. Deletion is deferred, which lets a header replace itself from its own event
        // handler.
        mTableHeaderView->deleteLater();
        mTableHeaderView->hide();
    }
    mTableHeaderView = view;
    if (view)
        addSubview(view, QRect(0, 0, width(), view->height()));
    // The header's height shifts the sections below it, so the positions are worked out again
    // before cells are placed.
    computeLayout();
    layoutContent();
}

void TableView::setTableFooterView(QWidget *view)
{
    if (mTableFooterView && mTableFooterView != view) {
        removeSubview(mTableFooterView);
        mTableFooterView->deleteLater();
        mTableFooterView->hide();
    }
    mTableFooterView = view;
    // mFooterTop is still the value of the last layout here; placeFixedViews moves the footer to
    // its final place.
    if (view)
        addSubview(view, QRect(0, int(mFooterTop), width(), view->height()));
    computeLayout();
    layoutContent();
}

void TableView::setBackgroundView(QWidget *view)
{
    if (mBackgroundView == view)
        return;
    delete mBackgroundView;
    mBackgroundView = view;
    if (view) {
        // Parented to the table and kept at its rect, so it stays still behind the rows as they
        // scroll.
        view->setParent(this);
        view->setGeometry(rect());
        view->lower();
        view->show();
    }
}

int TableView::numberOfRows(int section) const
{
    // Answers from the cached layout, not the data source, so new data shows here after the next
    // layout computation.
    if (section < 0 || section >= mSections.size())
        return 0;
    return int(mSections[section].rowTops.size());
}

void TableView::computeLayout()
{
    mSections.clear();
    // y runs down the content. With a 50-high header view and one section with a 20-high header
    // and two rows of 44, the section top is 50, the rows start at 70 and 114, and bottom and
    // mFooterTop are 158.
    qreal y = mTableHeaderView ? mTableHeaderView->height() : 0;
    const int sections = mDataSource ? qMax(0, mDataSource->numberOfSections(this)) : 0;
    for (int s = 0; s < sections; ++s) {
        Section section;
        section.top = y;
        section.headerHeight =
            qMax<qreal>(0, mTableDelegate ? mTableDelegate->heightForHeader(this, s) : mSectionHeaderHeight);
        y += section.headerHeight;
        const int rows = qMax(0, mDataSource->numberOfRows(this, s));
        section.rowTops.reserve(rows);
        section.rowHeights.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            // Negative heights become 0, which keeps rowTops in ascending order; the binary
            // searches in layoutContent and indexPathForRow depend on that.
            const qreal h = qMax<qreal>(0, mTableDelegate ? mTableDelegate->heightForRow(this, IndexPath{s, r})
                                                          : mRowHeight);
            section.rowTops.append(y);
            section.rowHeights.append(h);
            y += h;
        }
        section.bottom = y;
        mSections.append(section);
    }
    mFooterTop = y;
    if (mTableFooterView)
        y += mTableFooterView->height();
    setContentSize(QSizeF(width(), y));
}

void TableView::reloadData()
{
    // Set before anything else, because layoutContent below would otherwise see an unloaded table
    // and call back into this method.
    mLoaded = true;
    // Cells with an identifier go to the pool but stay up while the new rows
    // are placed: one handed out again (to its own row first) is neither
    // hidden nor shown, so only what changed in it is painted again. Those
    // not handed out are hidden after.
    const auto visible = std::exchange(mVisible, {});
    mPreviousCells.clear();
    for (auto it = visible.cbegin(); it != visible.cend(); ++it) {
        TableViewCell *cell = it.value();
        if (!cell)
            continue;
        // A cell without an identifier can't be found by dequeueReusableCell, so it is hidden, and
        // deleted if the table owns it, right away.
        if (cell->reuseIdentifier().isEmpty()) {
            retire(cell);
            continue;
        }
        cell->setHighlighted(false);
        mPool[cell->reuseIdentifier()].append(cell);
        // Remembers which row the cell was showing, so dequeueReusableCell can offer it to the
        // same row first.
        mPreviousCells.insert(it.key(), cell);
    }
    dropHeaders();
    // A full reload forgets the selection, since the old path may now name a different row;
    // reloadRows keeps it.
    mSelected.reset();
    mPressed.reset();
    computeLayout();
    // A shorter list brings an offset past its end back (at rest).
    if (!isDragging() && !isDecelerating()) {
        const QPointF hi = maximumContentOffset();
        if (contentOffset().y() > hi.y())
            setContentOffset(QPointF(contentOffset().x(), hi.y()));
    }
    layoutContent();
    const auto previous = std::exchange(mPreviousCells, {});
    for (const QPointer<TableViewCell> &cell : previous) {
        // Still being in the pool means no row took the cell during layoutContent.
        if (cell && mPool.value(cell->reuseIdentifier()).contains(cell))
            cell->hide();
    }
}

void TableView::insertRows(const QList<IndexPath> &rows, RowAnimation animation)
{
    // The data source must already include the new rows, and the paths use the numbering after the
    // insertion. As a full reload, this also clears the selection.
    reloadData();
    if (animation != RowAnimation::Fade || ViewAnimation::instant())
        return;
    for (const IndexPath &path : rows) {
        TableViewCell *cell = mVisible.value(path);
        if (!cell)
            continue;
        auto *effect = new QGraphicsOpacityEffect(cell);
        effect->setOpacity(0);
        cell->setGraphicsEffect(effect);
        // The cell can be deleted or given another effect while the fade runs, and either destroys
        // this effect, so the callbacks hold guarded pointers.
        const QPointer<QGraphicsOpacityEffect> fading(effect);
        const QPointer<TableViewCell> shown(cell);
        ViewAnimation::animate(
            cell, kFadeSeconds,
            [fading](qreal progress) {
                if (fading)
                    fading->setOpacity(progress);
            },
            [fading, shown] {
                // Only the effect this fade put there.
                if (shown && fading && shown->graphicsEffect() == fading)
                    shown->setGraphicsEffect(nullptr);
            });
    }
}

void TableView::deleteRows(const QList<IndexPath> &rows, RowAnimation animation)
{
    // Pictures of the rows that go, shown over the new layout while they fade.
    QList<QWidget *> ghosts;
    if (animation == RowAnimation::Fade && !ViewAnimation::instant()) {
        for (const IndexPath &path : rows) {
            // Looked up before the reload, so the paths use the numbering from before the
            // deletion, unlike those of insertRows.
            TableViewCell *cell = mVisible.value(path);
            if (!cell || !cell->isVisible())
                continue;
            auto *ghost = new Label(this);
            // The picture has to be taken now, as the reload may hand the cell to another row and
            // change its contents.
            ghost->setPixmap(cell->grab());
            ghost->setGeometry(cell->geometry());
            ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
            ghosts.append(ghost);
        }
    }
    reloadData();
    for (QWidget *ghost : std::as_const(ghosts)) {
        auto *effect = new QGraphicsOpacityEffect(ghost);
        ghost->setGraphicsEffect(effect);
        ghost->show();
        // The reload has just placed cells and raised headers, so the ghost is lifted above them.
        ghost->raise();
        ViewAnimation::animate(
            ghost, kFadeSeconds, [effect](qreal progress) { effect->setOpacity(1 - progress); },
            [ghost] { ghost->deleteLater(); });
    }
}

void TableView::reloadRows(const QList<IndexPath> &rows)
{
    if (!mLoaded) {
        reloadData();
        return;
    }
    for (const IndexPath &path : rows) {
        // Taking the entry out makes placeCell treat the row as missing and ask the data source
        // for it again. Rows not listed keep their cells but move if heights changed.
        const QPointer<TableViewCell> cell = mVisible.take(path);
        if (cell)
            retire(cell);
    }
    computeLayout();
    layoutContent();
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    auto it = mPool.find(identifier);
    if (it == mPool.end())
        return nullptr;
    // mPlacing is set while placeCell is asking the data source. The row's former cell is
    // preferred, provided it is still in the pool and no other row has taken it.
    if (mPlacing) {
        const QPointer<TableViewCell> previous = mPreviousCells.value(*mPlacing);
        if (previous && it->removeOne(previous)) {
            previous->prepareForReuse();
            return previous;
        }
    }
    while (!it->isEmpty()) {
        QPointer<TableViewCell> cell = it->takeLast();
        // The pool holds guarded pointers, so cells destroyed in the meantime turn up as null and
        // are passed over.
        if (!cell)
            continue;
        cell->prepareForReuse();
        return cell;
    }
    // With nothing to reuse, the data source has to create the cell.
    return nullptr;
}

void TableView::retire(TableViewCell *cell)
{
    // Hidden in every case. What follows depends on the cell: one with an identifier waits in the
    // pool, one the table owns is deleted, and another stays alive for whoever made it.
    cell->hide();
    cell->setHighlighted(false);
    if (!cell->reuseIdentifier().isEmpty()) {
        mPool[cell->reuseIdentifier()].append(cell);
        return;
    }
    if (cell->property(kOwnedProperty).toBool()) {
        removeSubview(cell);
        cell->deleteLater();
    }
}

void TableView::takeFromPool(TableViewCell *cell)
{
    // A data source may return a cell it kept itself, without dequeuing. Left in the pool, that
    // cell could be handed to a second row while on screen.
    auto it = mPool.find(cell->reuseIdentifier());
    if (it != mPool.end())
        it->removeAll(cell);
}

bool TableView::placeCell(const IndexPath &path, const QRect &frame)
{
    if (QPointer<TableViewCell> shown = mVisible.value(path)) {
        setSubviewFrame(shown, frame);
        // False means no new cell went up, so layoutContent needn't flush paint requests for this
        // row.
        return false;
    }
    mVisible.remove(path);
    const std::optional<IndexPath> outer = std::exchange(mPlacing, path);
    TableViewCell *cell = mDataSource ? mDataSource->cellForRow(this, path) : nullptr;
    mPlacing = outer;
    // The row stays blank and out of mVisible, so the next layout asks for it again.
    if (!cell)
        return false;
    takeFromPool(cell);
    // The same cell given for another row (a cell its maker keeps) moves here.
    for (auto it = mVisible.begin(); it != mVisible.end();) {
        if (it.value() == cell)
            it = mVisible.erase(it);
        else
            ++it;
    }
    // Has to come before addSubview, after which the cell has a parent and its origin can't be
    // told.
    if (!cell->parentWidget())
        cell->setProperty(kOwnedProperty, true);
    // A recycled cell already points here, so its accessory signal is not connected a second time.
    if (cell->mTableView != this) {
        cell->mTableView = this;
        connect(cell, &TableViewCell::accessoryButtonTapped, this, &TableView::cellAccessoryTapped,
                Qt::UniqueConnection);
    }
    mVisible.insert(path, cell);
    addSubview(cell, frame);
    cell->setSeparator(mSeparatorStyle == SeparatorStyle::SingleLine, mSeparatorColor);
    // Recycled cells carry the state of their last row, and a selected row may have been off
    // screen, so the state is matched to mSelected on each placement.
    const bool selected = mSelected && *mSelected == path;
    if (cell->isSelected() != selected)
        cell->setSelected(selected);
    // Told last, with frame, separator and selection in place, so what the delegate changes is not
    // overwritten here.
    if (mTableDelegate)
        mTableDelegate->willDisplayCell(this, cell, path);
    return true;
}

void TableView::layoutContent()
{
    // Changing the content size or asking for cells can lead back here; a nested pass would alter
    // mVisible while this one walks it.
    if (mInLayout)
        return;
    if (!mLoaded && mDataSource) {
        // reloadData sets mLoaded and calls this method again, so the layout is done by the time
        // it returns.
        reloadData();
        return;
    }
    mInLayout = true;
    if (contentSize().width() != width())
        setContentSize(QSizeF(width(), contentSize().height()));
    placeFixedViews();

    const qreal top = contentOffset().y();
    const qreal bottom = top + height();
    QSet<IndexPath> wanted;
    for (int s = 0; s < mSections.size(); ++s) {
        const Section &section = mSections[s];
        if (section.bottom <= top || section.top >= bottom || section.rowTops.isEmpty())
            continue;
        // First row whose bottom is below the top of the view.
        auto first = std::upper_bound(section.rowTops.cbegin(), section.rowTops.cend(), top);
        // The search finds the first row starting below top, and the one before it may still reach
        // into view. With rows at 0, 44 and 88 and top at 50 it lands on index 2, so r starts at
        // 1.
        int r = first == section.rowTops.cbegin() ? 0 : int(first - section.rowTops.cbegin()) - 1;
        for (; r < section.rowTops.size() && section.rowTops[r] < bottom; ++r) {
            const qreal h = section.rowHeights[r];
            // Rows without height get no cell, nor do rows that end exactly at the top edge.
            if (h <= 0 || section.rowTops[r] + h <= top)
                continue;
            wanted.insert(IndexPath{s, r});
        }
    }
    // Rows that left the view go to the pool before new rows ask for cells.
    for (auto it = mVisible.begin(); it != mVisible.end();) {
        if (!it.value()) {
            it = mVisible.erase(it);
        } else if (!wanted.contains(it.key())) {
            TableViewCell *cell = it.value();
            it = mVisible.erase(it);
            retire(cell);
        } else {
            ++it;
        }
    }
    QList<IndexPath> order(wanted.cbegin(), wanted.cend());
    std::sort(order.begin(), order.end());
    // In the loop below placeCell stands left of the ||, so it still runs for the remaining rows
    // once placed is true.
    bool placed = false;
    for (const IndexPath &path : order)
        placed = placeCell(path, rectForRow(path)) || placed;
    // A widget shown asks, on the next turn, to be painted. Taken now, those
    // requests join a paint already pending (after a scroll or a move, say),
    // so the new rows are painted once, not twice.
    if (placed)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    // Headers come after the cells because they are raised, which keeps a pinned one above the
    // rows sliding under it.
    placeHeaders(top, bottom);
    raiseOverlays();
    mInLayout = false;
}

void TableView::placeFixedViews()
{
    if (mBackgroundView) {
        mBackgroundView->setGeometry(rect());
        mBackgroundView->lower();
    }
    if (mTableHeaderView)
        setSubviewFrame(mTableHeaderView, QRect(0, 0, width(), mTableHeaderView->height()));
    if (mTableFooterView)
        setSubviewFrame(mTableFooterView, QRect(0, int(mFooterTop), width(), mTableFooterView->height()));
}

void TableView::placeHeaders(qreal top, qreal bottom)
{
    const qreal pin = contentOffset().y() + contentInset().top();
    for (int s = 0; s < mSections.size(); ++s) {
        const Section &section = mSections[s];
        const qreal h = section.headerHeight;
        if (h <= 0)
            continue;
        qreal y = section.top;
        if (mStyle == Style::Plain)
            y = qMax(section.top, qMin(pin, section.bottom - h));
        const bool inView = y + h > top && y < bottom;
        auto it = mHeaders.find(s);
        if (!inView) {
            // A header out of view is hidden but kept, so scrolling back doesn't ask the delegate
            // for it again.
            if (it != mHeaders.end() && *it)
                (*it)->hide();
            continue;
        }
        if (it == mHeaders.end()) {
            QWidget *view = mTableDelegate ? mTableDelegate->viewForHeader(this, s) : nullptr;
            // A null answer is stored too, so a section without a header view is asked about once
            // until dropHeaders clears the map.
            it = mHeaders.insert(s, view);
            if (view)
                addSubview(view, QRect(0, qRound(y), width(), qRound(h)));
        }
        if (QWidget *view = *it) {
            setSubviewFrame(view, QRect(0, qRound(y), width(), qRound(h)));
            view->show();
            view->raise();
        }
    }
}

void TableView::dropHeaders()
{
    for (const QPointer<QWidget> &view : std::as_const(mHeaders)) {
        if (!view)
            continue;
        removeSubview(view);
        view->hide();
        // Header views belong to the table once handed over; reloadData discards them and the
        // delegate supplies new ones.
        view->deleteLater();
    }
    mHeaders.clear();
}

TableViewCell *TableView::cellForRow(const IndexPath &indexPath) const
{
    // Null for a row out of view, even if the row exists, so callers have to check.
    return mVisible.value(indexPath);
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> cells;
    const QList<IndexPath> paths = indexPathsForVisibleRows();
    for (const IndexPath &path : paths)
        cells.append(mVisible.value(path));
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> paths;
    for (auto it = mVisible.cbegin(); it != mVisible.cend(); ++it) {
        if (it.value())
            paths.append(it.key());
    }
    // Sorted by path, so callers get rows from top to bottom whatever order the container keeps.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (auto it = mVisible.cbegin(); it != mVisible.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRow(const QPointF &point) const
{
    if (point.x() < 0 || point.x() >= width())
        return std::nullopt;
    const qreal y = point.y();
    for (int s = 0; s < mSections.size(); ++s) {
        const Section &section = mSections[s];
        // Ranges include their top and exclude their bottom, so a point on a shared edge belongs
        // to the lower row: with rows at 70 and 114, y = 114 is the second.
        if (y < section.top || y >= section.bottom)
            continue;
        auto next = std::upper_bound(section.rowTops.cbegin(), section.rowTops.cend(), y);
        if (next == section.rowTops.cbegin())
            return std::nullopt; // in the header
        const int r = int(next - section.rowTops.cbegin()) - 1;
        if (y < section.rowTops[r] + section.rowHeights[r])
            return IndexPath{s, r};
        return std::nullopt;
    }
    return std::nullopt;
}

QRect TableView::rectForRow(const IndexPath &path) const
{
    if (path.section < 0 || path.section >= mSections.size())
        return {};
    const Section &section = mSections[path.section];
    if (path.row < 0 || path.row >= section.rowTops.size())
        return {};
    const qreal top = section.rowTops[path.row];
    // The edges are rounded, not the height, so rows meet without gaps. Two rows of 44.5 from 0
    // become 0 to 45 and 45 to 89, that is 45 and 44 high.
    return QRect(0, qRound(top), width(), qRound(top + section.rowHeights[path.row]) - qRound(top));
}

QRect TableView::rectForHeader(int s) const
{
    if (s < 0 || s >= mSections.size())
        return {};
    return QRect(0, qRound(mSections[s].top), width(), qRound(mSections[s].headerHeight));
}

QWidget *TableView::headerView(int section) const
{
    QWidget *view = mHeaders.value(section);
    // A header scrolled out of view is still in the map but hidden, and counts as absent.
    // isVisibleTo ignores whether the table itself is on screen.
    return view && view->isVisibleTo(this) ? view : nullptr;
}

void TableView::selectRow(const IndexPath &path, bool animated, ScrollPosition position)
{
    // A path outside the cached layout is ignored. Selecting in code tells the delegate nothing;
    // touchUp does that for taps.
    if (rectForRow(path).isNull())
        return;
    if (mSelected && *mSelected != path) {
        if (TableViewCell *old = cellForRow(*mSelected))
            old->setSelected(false, animated);
    }
    // Stored even if the row has no cell now; placeCell applies it when the row scrolls in.
    mSelected = path;
    if (TableViewCell *cell = cellForRow(path))
        cell->setSelected(true, animated);
    if (position != ScrollPosition::None)
        scrollToRow(path, position, animated);
}

void TableView::deselectRow(const IndexPath &path, bool animated)
{
    // Another row's selection is left alone, though the cell at this path is still set to
    // unselected.
    if (mSelected && *mSelected == path)
        mSelected.reset();
    if (TableViewCell *cell = cellForRow(path))
        cell->setSelected(false, animated);
}

void TableView::scrollToRow(const IndexPath &path, ScrollPosition position, bool animated)
{
    const QRect r = rectForRow(path);
    if (r.isNull())
        return;
    const QMarginsF inset = contentInset();
    // The insets are taken off both ends, so a row beneath an inset area doesn't count as visible.
    const qreal viewTop = contentOffset().y() + inset.top();
    const qreal viewBottom = contentOffset().y() + height() - inset.bottom();
    // Here None means the least movement: stay if the row is fully visible, otherwise go to the
    // edge it lies beyond. selectRow treats None as no scrolling at all.
    if (position == ScrollPosition::None) {
        if (r.top() >= viewTop && r.bottom() + 1 <= viewBottom)
            return;
        position = r.top() < viewTop ? ScrollPosition::Top : ScrollPosition::Bottom;
    }
    qreal y = contentOffset().y();
    switch (position) {
    case ScrollPosition::Top:
        y = r.top() - inset.top();
        break;
    case ScrollPosition::Bottom:
        // A 44-high row at 440 in a 400-high view without insets gives 440 + 44 - 400 = 84.
        y = r.top() + r.height() - height() + inset.bottom();
        break;
    case ScrollPosition::Middle:
        y = r.center().y() - (height() - inset.top() - inset.bottom()) / 2.0 - inset.top();
        break;
    case ScrollPosition::None:
        break;
    }
    // Rows near either end can't reach the requested position; the offset stops at the content's
    // limit.
    y = qBound(minimumContentOffset().y(), y, maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::mousePressEvent(QMouseEvent *event)
{
    // The table handles touches itself (see TableTouchObserver); the press
    // goes no further up.
    event->accept();
}

void TableView::cellAccessoryTapped()
{
    auto *cell = qobject_cast<TableViewCell *>(sender());
    if (!cell || !mTableDelegate)
        return;
    // The row is looked up at the moment of the tap, since a recycled cell may have changed rows
    // since it was connected.
    if (const std::optional<IndexPath> path = indexPathForCell(cell))
        mTableDelegate->accessoryButtonTapped(this, *path);
}

void TableView::touchDown(QWidget *target, const QPointF &viewPoint)
{
    mPressed.reset();
    if (!mAllowsSelection || !target)
        return;
    const std::optional<IndexPath> path = indexPathForRow(contentPointFromView(viewPoint));
    if (!path)
        return;
    TableViewCell *cell = cellForRow(*path);
    // A pinned header can cover a row at this point. The touched widget then lies outside the
    // cell, and the row is not pressed.
    if (!cell || !(cell == target || cell->isAncestorOf(target)))
        return;
    // Walks up from the touched widget, so a press on a label inside a button is still the
    // button's. The cell itself is not tested.
    for (QWidget *w = target; w && w != cell; w = w->parentWidget()) {
        if (isControl(w))
            return;
    }
    mPressed = path;
    cell->setHighlighted(true);
}

void TableView::touchCancelled()
{
    if (!mPressed)
        return;
    // Looked up by path again, because the row may have scrolled away and lost its cell since the
    // press.
    if (TableViewCell *cell = cellForRow(*mPressed))
        cell->setHighlighted(false);
    mPressed.reset();
}

void TableView::touchUp()
{
    if (!mPressed)
        return;
    const IndexPath path = *mPressed;
    // The path is copied and the press cleared before the delegate is called, as its callbacks may
    // reload the table.
    mPressed.reset();
    TableViewCell *cell = cellForRow(path);
    if (cell)
        cell->setHighlighted(false);
    // A tap on the row already selected skips the deselection but still reports didSelectRow
    // below.
    if (mSelected && *mSelected != path) {
        const IndexPath old = *mSelected;
        // Cleared before didDeselectRow, so the delegate finds no selection at that moment,
        // neither the old row nor the new one.
        mSelected.reset();
        if (TableViewCell *oldCell = cellForRow(old))
            oldCell->setSelected(false);
        if (mTableDelegate)
            mTableDelegate->didDeselectRow(this, old);
    }
    mSelected = path;
    if (cell)
        cell->setSelected(true);
    // Called last, with mSelected and the cell already updated, so the delegate can deselect the
    // row or reload from here.
    if (mTableDelegate)
        mTableDelegate->didSelectRow(this, path);
}

} // namespace platform
