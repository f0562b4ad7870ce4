#pragma once

#include "forum/model/BBSModel.h"

#include <QList>
#include <QString>

class BBSHtmlParser;

// The rule pass shared by the forum's topic-list parsers: the items that the
// rule file's wrappers at `wrapPath` find on the parser's page. An item
// survives only when its address is a thread of the forum host and it has a
// title. The parsers differ only in how they clean the texts.
class dravikTopicRulePass
{
public:
    enum class Clean {
        All,                // every text cleaned of line breaks, tabs and edge blanks
        None,               // the rule results as they come
        AllButTitleAuthor,  // date, counts and others cleaned; title and author as they come
    };

    dravikTopicRulePass() = delete;

    // `othersDefault`: the item's otherDes when the "others" rule gives
    // nothing (a null QString leaves it unset).
    static QList<BBSItemPtr> items(const BBSHtmlParser &parser, const QString &wrapPath, Clean clean,
                                   const QString &othersDefault = QString());

    // A text's 64-bit integer value as the pages write counts: leading
    // blanks, then digits; 0 without digits or for a negative number.
    static quint64 countValue(const QString &text);
};
