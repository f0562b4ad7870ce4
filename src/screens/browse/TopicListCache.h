#pragma once

#include "forum/model/BBSModel.h"
#include "foundation/OrderedDictionary.h"

#include <QList>
#include <QString>
#include <optional>

// The first-page cache of a topic list in the user defaults: the rows of the
// last refresh that yielded any, and the page's sub-lists (name to link, in
// page order). Rows of lists with the same name share one key; the sub-lists
// are told apart by the list's address as well.
class TopicListCache
{
public:
    // "_topic_cache_key_<name>_", the name being cacheTopicKey, or topicURL
    // when that is null or empty; nothing when both are missing.
    static std::optional<QString> rowsKey(const QString &cacheTopicKey, const QString &topicURL);
    // "_sub_topic_cache_key_<name>_<md5 of topicURL>" (the empty text in
    // place of the digest without an address); nothing without a name.
    static std::optional<QString> subListKey(const QString &cacheTopicKey, const QString &topicURL);

    // Stores the rows (not when empty) and the sub-lists; no sub-lists
    // removes the stored ones. False when nothing was stored.
    static bool save(const QString &cacheTopicKey, const QString &topicURL, const QList<BBSItemPtr> &items,
                     const std::optional<OrderedDictionary> &subTopics);

    // The stored rows; nothing when none are stored or the value is not an
    // archived list of items.
    static std::optional<QList<BBSItemPtr>> loadRows(const QString &cacheTopicKey, const QString &topicURL);
    // The stored sub-lists, in their page order; nothing when none are
    // stored or the value is not an archived ordered dictionary.
    static std::optional<OrderedDictionary> loadSubTopics(const QString &cacheTopicKey, const QString &topicURL);

private:
    static QString keyName(const QString &cacheTopicKey, const QString &topicURL);
};
