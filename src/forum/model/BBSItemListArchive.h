#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "forum/model/BBSModel.h"

// How the favourites and the history keep their lists: the keyed archive of
// the list of items under a user-defaults key.
namespace BBSItemListArchive {

// The list stored under `key`; nullopt when nothing is stored. A stored value
// that is not an archived list is removed from the user defaults and also
// gives nullopt.
std::optional<QList<BBSItemPtr>> read(const QString &key);
// Writes the list under `key` and synchronizes the user defaults.
bool write(const QString &key, const QList<BBSItemPtr> &list);

// The first entry with the item's address (an item without one matches
// nothing).
qsizetype indexOfUrl(const QList<BBSItemPtr> &list, const BBSItem *item);

// Copies the reading position of `from` into `to`: last page, last address,
// visit and reply counts, page count.
void copyPosition(const BBSItem &from, BBSItem &to);

} // namespace BBSItemListArchive
