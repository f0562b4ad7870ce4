#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <optional>

namespace platform {

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class TableTouchObserver;

// A list of sections and rows drawn with real cell widgets. Only the rows
// in view have cells; a cell that scrolls out is kept for reuse under its
// reuse identifier. Section headers come from the delegate and, in the plain
// style, stay pinned to the top while their section scrolls under them.
//
// A tap on a row highlights it on touch-down and selects it on release
// (didSelectRow); a drag that starts on a row un-highlights it. A touch that
// starts on a control inside a cell (a button, a slider, a text field) is
// left to the control.
//
// Cells handed over by the data source without a parent belong to the table;
// one without a reuse identifier is deleted when it leaves the view. A cell
// that its maker keeps (given a parent) is only hidden.
class TableView : public ScrollView
{
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class SeparatorStyle { None, SingleLine };
    enum class RowAnimation { None, Fade };

    explicit TableView(QWidget *parent = nullptr, Style style = Style::Plain);
    ~TableView() override;

    Style style() const { return mStyle; }

    // Neither is owned; clear them before they go away.
    TableViewDataSource *dataSource() const { return mDataSource; }
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDelegate *delegate() const { return mTableDelegate; }
    void setDelegate(TableViewDelegate *delegate);

    qreal rowHeight() const { return mRowHeight; }
    void setRowHeight(qreal height) { mRowHeight = height; }
    qreal sectionHeaderHeight() const { return mSectionHeaderHeight; }
    void setSectionHeaderHeight(qreal height) { mSectionHeaderHeight = height; }

    SeparatorStyle separatorStyle() const { return mSeparatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const { return mSeparatorColor; }
    void setSeparatorColor(const QColor &color);

    bool allowsSelection() const { return mAllowsSelection; }
    void setAllowsSelection(bool allows) { mAllowsSelection = allows; }

    // Above the first section and below the last, at their own heights and
    // the table's width. Owned; replacing deletes the old one. Set them
    // again after changing their height.
    QWidget *tableHeaderView() const { return mTableHeaderView; }
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const { return mTableFooterView; }
    void setTableFooterView(QWidget *view);

    // Fills the table behind the content and does not scroll. Owned.
    QWidget *backgroundView() const { return mBackgroundView; }
    void setBackgroundView(QWidget *view);

    // Asks the data source and delegate again for everything; clears the
    // selection. Runs by itself the first time the table is laid out. A row
    // in view that asks for a cell of the identifier it had gets its own cell
    // back, still in place: when its content is the same, nothing of it is
    // painted again.
    void reloadData();
    // Asks again for the heights and for the cells of these rows.
    void reloadRows(const QList<IndexPath> &rows);
    // The data source already answers with the rows added or removed; the
    // table is laid out afresh (as reloadData()) and, with Fade, the rows
    // that went fade out where they were and the rows that came fade in, in
    // kFadeSeconds (at once when animations are instant).
    static constexpr double kFadeSeconds = 0.3;
    void insertRows(const QList<IndexPath> &rows, RowAnimation animation);
    void deleteRows(const QList<IndexPath> &rows, RowAnimation animation);

    // A kept cell of that identifier, after its prepareForReuse(); null when
    // there is none. During a reload, the cell the row had before comes first.
    TableViewCell *dequeueReusableCell(const QString &identifier);

    int numberOfSections() const { return int(mSections.size()); }
    int numberOfRows(int section) const;

    // The cell showing the row, or null when the row is out of view.
    TableViewCell *cellForRow(const IndexPath &indexPath) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell *cell) const;
    // The row at a point in content coordinates (contentPointFromView turns
    // a point of the view into one).
    std::optional<IndexPath> indexPathForRow(const QPointF &contentPoint) const;
    // In content coordinates; empty for a row or section that doesn't exist.
    QRect rectForRow(const IndexPath &indexPath) const;
    QRect rectForHeader(int section) const;
    // The header view shown for the section, or null.
    QWidget *headerView(int section) const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return mSelected; }
    // Neither calls the delegate.
    void selectRow(const IndexPath &indexPath, bool animated = false,
                   ScrollPosition position = ScrollPosition::None);
    void deselectRow(const IndexPath &indexPath, bool animated = false);

    void scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated);

protected:
    void layoutContent() override;
    void mousePressEvent(QMouseEvent *event) override;

private Q_SLOTS:
    void cellAccessoryTapped();

private:
    friend class TableTouchObserver;

    struct Section
    {
        qreal top = 0;
        qreal headerHeight = 0;
        QList<qreal> rowTops;
        QList<qreal> rowHeights;
        qreal bottom = 0;
    };

    void computeLayout();
    // Places the row's cell; true when a cell was newly shown for it.
    bool placeCell(const IndexPath &indexPath, const QRect &frame);
    void retire(TableViewCell *cell);
    void takeFromPool(TableViewCell *cell);
    void placeHeaders(qreal top, qreal bottom);
    void dropHeaders();
    void placeFixedViews();

    void touchDown(QWidget *target, const QPointF &viewPoint);
    void touchUp();
    void touchCancelled();

    Style mStyle;
    TableViewDataSource *mDataSource = nullptr;
    TableViewDelegate *mTableDelegate = nullptr;
    qreal mRowHeight = 44;
    qreal mSectionHeaderHeight = 0;
    SeparatorStyle mSeparatorStyle = SeparatorStyle::SingleLine;
    QColor mSeparatorColor;
    bool mAllowsSelection = true;

    QPointer<QWidget> mTableHeaderView;
    QPointer<QWidget> mTableFooterView;
    QPointer<QWidget> mBackgroundView;

    QList<Section> mSections;
    qreal mFooterTop = 0;
    bool mLoaded = false;
    bool mInLayout = false;

    QHash<IndexPath, QPointer<TableViewCell>> mVisible;
    QHash<QString, QList<QPointer<TableViewCell>>> mPool;
    QHash<int, QPointer<QWidget>> mHeaders;
    // During reloadData: the cells the rows had before (pooled but still
    // shown), and the row whose cell the data source is asked for.
    QHash<IndexPath, QPointer<TableViewCell>> mPreviousCells;
    std::optional<IndexPath> mPlacing;

    std::optional<IndexPath> mSelected;
    std::optional<IndexPath> mPressed;
    TableTouchObserver *mTouch = nullptr;
};

} // namespace platform
