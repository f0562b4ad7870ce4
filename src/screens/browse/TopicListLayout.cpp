/*
 * Translates between table positions and the entries of a topic list, working from one State copy.
 * rowKind does the classification, and the height, item, entry and tap functions build on it, so a
 * new kind of row has to be added there first. The list section runs gallery, entries, "more"; an
 * ad takes section 0 and moves the list to section 1. entryIndex removes the shift caused by the
 * gallery row, so a raw row number must not be used as an index.
 */
#include "screens/browse/TopicListLayout.h"

#include "forum/model/BBSItem.h"

bool TopicListLayout::isBigItem(const BBSItemPtr &item)
{
    // A null thread is not big, so it goes through pairing like an ordinary one.
    return item && item->otherDes().isEmpty() && item->postDateString().isEmpty()
        && item->mReplyNumber() == BBSItem::kUnknownReplyNumber;
}

QList<TopicListEntry> TopicListLayout::setupDoubleItem(const QList<BBSItemPtr> &items)
{
    QList<TopicListEntry> entries;
    // The inner increment consumes the partner. For A, B, C where only B qualifies for a big row,
    // the result is the double row A and B, then C alone on a double row: B loses its big row
    // because it follows A.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const BBSItemPtr &item = items.at(i);
        if (isBigItem(item)) {
            entries.append(TopicListEntry{{item}, true});
            continue;
        }
        TopicListEntry pair{{item}, false};
        // The thread paired second is taken as it is.
        if (i + 1 < items.size())
            pair.items.append(items.at(++i));
        entries.append(pair);
    }
    return entries;
}

bool TopicListLayout::adRowShows() const
{
    // Without rows the ad stays hidden even when it is ready, and the list keeps section 0.
    return mState.adReady && mState.items && !mState.items->isEmpty();
}

int TopicListLayout::dataSourceNumberOfRows() const
{
    if (!mState.items)
        return 0;
    // Entries take the place of rows once they exist: five ordinary threads make three double
    // rows.
    if (mState.cellArray)
        return int(mState.cellArray->size());
    return int(mState.items->size());
}

bool TopicListLayout::failureRowShows() const
{
    // A gallery row, or rows kept from before, already fill the screen, so the failure row stays
    // away.
    return mState.loadFailed && dataSourceNumberOfRows() == 0 && !needTopPicCell();
}

bool TopicListLayout::moreMessage() const
{
    return mState.hasNextLink && dataSourceNumberOfRows() > 0;
}

int TopicListLayout::numberOfRows(int section) const
{
    if (adRowShows() && section == 0)
        return 1;
    if (section != listSection())
        return 0;
    if (failureRowShows())
        return 1;
    // With a gallery, five entries and a next link this gives 1 + 5 + 1 = 7.
    return (needTopPicCell() ? 1 : 0) + dataSourceNumberOfRows() + (moreMessage() ? 1 : 0);
}

TopicListLayout::RowKind TopicListLayout::rowKind(const platform::IndexPath &indexPath) const
{
    if (adRowShows() && indexPath.section == 0)
        return indexPath.row == 0 ? RowKind::Ad : RowKind::None;
    // This range check comes before the classification because the lookup in cellArray further
    // down relies on the row being within the section.
    if (indexPath.section != listSection() || indexPath.row < 0 || indexPath.row >= numberOfRows(indexPath.section))
        return RowKind::None;
    if (failureRowShows())
        return RowKind::Failure;
    // "More" is the last row and is tested before the entries, which would otherwise claim it. In
    // the section of seven rows, row 0 is the gallery, 1 to 5 are entries and 6 is "more".
    if (moreMessage() && indexPath.row == numberOfRows(indexPath.section) - 1)
        return RowKind::More;
    if (needTopPicCell() && indexPath.row == 0)
        return RowKind::Gallery;
    if (mState.cellArray) {
        const int index = indexPath.row - (needTopPicCell() ? 1 : 0);
        return mState.cellArray->at(index).big ? RowKind::Big : RowKind::Double;
    }
    return RowKind::Single;
}

// Gives -1 for failure rows and positions outside the table as well. With a gallery, row 3 shows
// entry 2.
int TopicListLayout::entryIndex(const platform::IndexPath &indexPath) const
{
    switch (rowKind(indexPath)) {
    case RowKind::Big:
    case RowKind::Double:
    case RowKind::Single:
        break;
    default:
        return -1;
    }
    return indexPath.row - (needTopPicCell() ? 1 : 0);
}

qreal TopicListLayout::heightForRow(const platform::IndexPath &indexPath) const
{
    switch (rowKind(indexPath)) {
    case RowKind::Ad:
        return mState.adHeight;
    case RowKind::More:
    case RowKind::Failure:
        return kMoreRowHeight;
    case RowKind::Gallery:
        return kGalleryRowHeight;
    default:
        return mState.normalHeight;
    }
}

// Single rows index the threads directly, while big rows index the entries. A double row holds two
// threads and gives null here; entryAt serves it instead.
BBSItemPtr TopicListLayout::itemAt(const platform::IndexPath &indexPath) const
{
    const RowKind kind = rowKind(indexPath);
    const int index = entryIndex(indexPath);
    if (kind == RowKind::Single)
        return index >= 0 && mState.items && index < mState.items->size() ? mState.items->at(index) : BBSItemPtr();
    if (kind == RowKind::Big)
        return mState.cellArray->at(index).first();
    return {};
}

std::optional<TopicListEntry> TopicListLayout::entryAt(const platform::IndexPath &indexPath) const
{
    const RowKind kind = rowKind(indexPath);
    if (kind != RowKind::Big && kind != RowKind::Double)
        return std::nullopt;
    return mState.cellArray->at(entryIndex(indexPath));
}

TopicListLayout::TapAction TopicListLayout::tapAction(const platform::IndexPath &indexPath) const
{
    switch (rowKind(indexPath)) {
    case RowKind::More:
        return TapAction::LoadMore;
    case RowKind::Failure:
        return TapAction::Retry;
    case RowKind::Gallery:
        return TapAction::OpenPicture;
    case RowKind::Single:
    case RowKind::Big:
        // A row whose thread is null does not respond to a tap.
        return itemAt(indexPath) ? TapAction::OpenEntry : TapAction::Nothing;
    default:
        return TapAction::Nothing;
    }
}
