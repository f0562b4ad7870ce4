/*
 * Stores lists of items in the user defaults and finds or updates entries in them. Writing wraps
 * the list in a map under one root key, archives that map to bytes and synchronizes; reading
 * undoes these steps and drops a value it cannot use. The other two functions work on lists
 * already in memory and touch no storage.
 */
#include "forum/model/BBSItemListArchive.h"

#include <QDebug>

#include "forum/model/BBSCoder.h"
#include "forum/model/BBSItem.h"
#include "platform/KeyedArchive.h"
#include "platform/UserDefaults.h"

namespace BBSItemListArchive {

namespace {
const QString kRoot = QStringLiteral("root");
}

std::optional<QList<BBSItemPtr>> read(const QString &key)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    const QVariant stored = defaults.value(key);
    if (!stored.isValid())
        return std::nullopt;
    std::optional<QVariantMap> root;
    if (stored.typeId() == QMetaType::QByteArray)
        root = platform::KeyedArchive::unarchive(stored.toByteArray());
    // A stored value that is not a byte array leaves `root` empty, so it is dropped here just like
    // bytes that do not unarchive.
    if (!root || root->value(kRoot).typeId() != QMetaType::QVariantList) {
        defaults.remove(key);
        defaults.synchronize();
        return std::nullopt;
    }
    return BBSCoder::unarchiveList<BBSItem>(root->value(kRoot));
}

bool write(const QString &key, const QList<BBSItemPtr> &list)
{
    QVariantMap root;
    root.insert(kRoot, BBSCoder::archiveList(list));
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setValue(key, platform::KeyedArchive::archive(root));
    const bool written = defaults.synchronize();
    if (!written)
        qWarning().noquote() << "could not write" << key;
    return written;
}

qsizetype indexOfUrl(const QList<BBSItemPtr> &list, const BBSItem *item)
{
    // Only a null address counts as missing; an empty one is still searched for.
    if (!item || item->urlString().isNull())
        return -1;
    const QString url = item->urlString();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Null entries are passed over but keep their index: in [A, null, B, B] a search for B
        // gives 2.
        if (list.at(i) && BBSModel::sameText(list.at(i)->urlString(), url))
            return i;
    }
    return -1;
}

// The scroll offset of `to` stays as it was.
void copyPosition(const BBSItem &from, BBSItem &to)
{
    to.setMLastPageIndex(from.mLastPageIndex());
    to.setMLastAccessURL(from.mLastAccessURL());
    to.setMAccessNumber(from.mAccessNumber());
    to.setMReplyNumber(from.mReplyNumber());
    to.setMTotalPages(from.mTotalPages());
}

} // namespace BBSItemListArchive
