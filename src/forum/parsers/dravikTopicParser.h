#pragma once

#include "forum/parsers/BBSTopicParser.h"

// A board's thread list on the forum's desktop pages: the threads, the
// sub-board tabs and the next page. The rules under "/topic/normal" come
// first; the page's own layout is read only when they find nothing.
class dravikTopicParser : public BBSTopicParser
{
public:
    dravikTopicParser();
    ~dravikTopicParser() override;

    // The threads in page order; an empty list when there are none.
    std::optional<QList<BBSItemPtr>> getAllItems() override;
    // Dictionaries with "name" and "link"; nothing when there are no tabs.
    std::optional<QVariantList> getTopicSubItem() override;
    // A link holding the next page's address; null without a next page.
    BBSLinkPtr getLinkInfo() override;
};
