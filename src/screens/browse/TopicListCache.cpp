/*
 * Keeps the rows and the sub-lists of a topic list in the user defaults, under two keys built from
 * the same name. Saving and loading derive their keys through the same functions, so a load finds
 * its data only when given the name and address used for the save. A missing or unusable value
 * comes back as nothing, which callers treat as no cache.
 */
#include "screens/browse/TopicListCache.h"

#include "forum/model/BBSItemListArchive.h"
#include "foundation/NSStringFilter.h"
#include "platform/UserDefaults.h"

#include <QDebug>

QString TopicListCache::keyName(const QString &cacheTopicKey, const QString &topicURL)
{
    return cacheTopicKey.isEmpty() ? topicURL : cacheTopicKey;
}

std::optional<QString> TopicListCache::rowsKey(const QString &cacheTopicKey, const QString &topicURL)
{
    const QString name = keyName(cacheTopicKey, topicURL);
    // Only a null name counts as missing; an address that is empty but not null still gives a key.
    if (name.isNull())
        return std::nullopt;
    return QStringLiteral("_topic_cache_key_%1_").arg(name);
}

std::optional<QString> TopicListCache::subListKey(const QString &cacheTopicKey, const QString &topicURL)
{
    const QString name = keyName(cacheTopicKey, topicURL);
    if (name.isNull())
        return std::nullopt;
    const QString digest = topicURL.isNull() ? QString() : NSStringFilter::MD5String(topicURL);
    // Both values go into one arg call on purpose: with chained calls, a name holding an escape
    // such as %20 would itself be taken for a place marker.
    return QStringLiteral("_sub_topic_cache_key_%1_%2").arg(name, digest);
}

bool TopicListCache::save(const QString &cacheTopicKey, const QString &topicURL, const QList<BBSItemPtr> &items,
                          const std::optional<OrderedDictionary> &subTopics)
{
    const std::optional<QString> key = rowsKey(cacheTopicKey, topicURL);
    // Returning before anything is touched keeps the earlier rows and sub-lists when a page
    // brought none.
    if (!key || items.isEmpty())
        return false;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    if (const std::optional<QString> subKey = subListKey(cacheTopicKey, topicURL)) {
        // Sub-lists left from an earlier save must not appear beside the new rows, so having none
        // removes the old value.
        if (subTopics)
            defaults.setValue(*subKey, subTopics->archivedData());
        else
            defaults.remove(*subKey);
    }
    // Writes the rows and synchronizes the defaults.
    return BBSItemListArchive::write(*key, items);
}

std::optional<QList<BBSItemPtr>> TopicListCache::loadRows(const QString &cacheTopicKey, const QString &topicURL)
{
    const std::optional<QString> key = rowsKey(cacheTopicKey, topicURL);
    if (!key)
        return std::nullopt;
    return BBSItemListArchive::read(*key);
}

std::optional<OrderedDictionary> TopicListCache::loadSubTopics(const QString &cacheTopicKey, const QString &topicURL)
{
    const std::optional<QString> key = subListKey(cacheTopicKey, topicURL);
    if (!key)
        return std::nullopt;
    const QVariant stored = platform::UserDefaults::standardUserDefaults().value(*key);
    if (!stored.isValid())
        return std::nullopt;
    // A value of another type is logged and treated as absent, so the caller carries on without
    // sub-lists.
    if (stored.typeId() != QMetaType::QByteArray) {
        qInfo().noquote() << "sub-list cache under" << *key << "is not an archive";
        return std::nullopt;
    }
    return OrderedDictionary::OrderedDictionaryForUnarchivedData(stored.toByteArray());
}
