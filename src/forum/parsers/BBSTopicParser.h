#pragma once

#include "forum/model/BBSModel.h"
#include "forum/parsers/BBSHtmlParser.h"

#include <QList>
#include <QVariantList>

#include <optional>

// The base of thread-list parsers (a board, the hot and focus lists, the
// user's favourites). Every getter finds nothing here.
class BBSTopicParser : public BBSHtmlParser
{
public:
    BBSTopicParser();
    ~BBSTopicParser() override;

    void startParser() override;

    // The page's threads in page order.
    virtual std::optional<QList<BBSItemPtr>> getAllItems();
    // The link to the next page.
    virtual BBSLinkPtr getLinkInfo();
    // Picture items for the gallery row of a list.
    virtual std::optional<QList<BBSItemPtr>> getAllPicItems();
    // Sub-board tabs: dictionaries with "name" and "link".
    virtual std::optional<QVariantList> getTopicSubItem();
    // Thread-type filters.
    virtual std::optional<QVariantList> getThreadTypes();
};
