#pragma once

#include "forum/parsers/BBSTopicJSONParser.h"

#include <QVariantList>

#include <optional>

// A focus list delivered as JSON ({"list": [{"categoryId", "noteId",
// "title", "author"}]}). A thread's address is formed from its category
// through the shipped category table ("TopList.plist": [{"s": category id,
// "c": "p" | "t" | "c"}]).
class dravikTopicFocus : public BBSTopicJSONParser
{
public:
    dravikTopicFocus();
    ~dravikTopicFocus() override;

    // The threads whose address can be formed; nothing for an answer that is
    // not an object with a non-empty "list".
    std::optional<QList<BBSItemPtr>> getAllItems() override;

    // The category table, read once; empty without the file.
    QVariantList TopicList();
    // The thread address of a note in a category; null for a category the
    // table does not know or of another kind.
    QString comURLFrom(const QString &categoryId, const QString &noteId);

private:
    std::optional<QVariantList> mTopicList;
};
