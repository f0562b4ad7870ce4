#pragma once

#include "forum/model/BBSModel.h"
#include "platform/ui/IndexPath.h"

#include <QList>
#include <QtGlobal>
#include <optional>

// One entry of a double-row list: a thread on a big row of its own, or one
// or two threads side by side.
struct TopicListEntry
{
    QList<BBSItemPtr> items;
    bool big = false;

    BBSItemPtr first() const { return items.value(0); }
    // Null on a big row and on a double row without a right half.
    BBSItemPtr second() const { return items.value(1); }
};

// The table layout of a topic list, computed afresh from the list's state on
// every reload: the optional ad section, then the list section with the
// optional gallery row, one row per entry and the "more" row; a list whose
// load failed with no rows has one failure row instead. It answers the
// kind and height of every row and what a tap on it does; the screen only
// makes and fills the cells.
class TopicListLayout
{
public:
    enum class RowKind { None, Ad, More, Gallery, Big, Double, Single, Failure };
    enum class TapAction { Nothing, LoadMore, OpenPicture, OpenEntry, Retry };

    static constexpr qreal kMoreRowHeight = 70;
    static constexpr qreal kGalleryRowHeight = 180;
    static constexpr qreal kNormalRowHeight = 70;

    struct State
    {
        // Null before the first load.
        std::optional<QList<BBSItemPtr>> items;
        // Set when the list shows double rows.
        std::optional<QList<TopicListEntry>> cellArray;
        bool hasPicItems = false;
        bool hasNextLink = false;
        // The ad is wanted and ready (the rows are checked here).
        bool adReady = false;
        qreal adHeight = 0;
        // The last load failed (and none has succeeded since).
        bool loadFailed = false;
        qreal normalHeight = kNormalRowHeight;
    };

    TopicListLayout() = default;
    explicit TopicListLayout(const State &state) : mState(state) {}

    // The entries of a double-row list: a thread without a description, a
    // post date and a reply count stands alone on a big row; any other is
    // paired with the thread after it.
    static QList<TopicListEntry> setupDoubleItem(const QList<BBSItemPtr> &items);
    // Whether the thread goes on a big row by itself.
    static bool isBigItem(const BBSItemPtr &item);

    const State &state() const { return mState; }

    bool adRowShows() const;
    bool moreMessage() const;
    bool needTopPicCell() const { return mState.hasPicItems; }
    // A failed load left the list without rows: the failure row stands in
    // for them, so the screen is never blank.
    bool failureRowShows() const;
    // Rows or double-row entries; 0 before the first load.
    int dataSourceNumberOfRows() const;

    int numberOfSections() const { return adRowShows() ? 2 : 1; }
    int listSection() const { return adRowShows() ? 1 : 0; }
    int numberOfRows(int section) const;

    RowKind rowKind(const platform::IndexPath &indexPath) const;
    // The entry (or row of items) a row shows; -1 for the ad, gallery and
    // "more" rows.
    int entryIndex(const platform::IndexPath &indexPath) const;
    qreal heightForRow(const platform::IndexPath &indexPath) const;

    // The thread a single or big row shows; null outside the list.
    BBSItemPtr itemAt(const platform::IndexPath &indexPath) const;
    // The entry a big or double row shows.
    std::optional<TopicListEntry> entryAt(const platform::IndexPath &indexPath) const;

    // What a tap on the row does. OpenEntry only for a row whose thread is
    // in the list (itemAt); double rows take their own taps.
    TapAction tapAction(const platform::IndexPath &indexPath) const;

private:
    State mState;
};
