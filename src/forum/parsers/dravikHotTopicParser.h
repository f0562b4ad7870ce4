#pragma once

#include "forum/parsers/BBSTopicParser.h"

// A hot list laid out as list-box rows (an older layout of the hot page).
class dravikHotTopicParser : public BBSTopicParser
{
public:
    dravikHotTopicParser();
    ~dravikHotTopicParser() override;

    // The page's list box (forumWrapper > mainDiv > bbs_more_box); null
    // when any step is missing. Found once, then kept.
    HTMLNode get_bbs_more_box();

    // One thread per unclassed row that names board, title, address, author
    // and date; nothing without the list box.
    std::optional<QList<BBSItemPtr>> getAllItems() override;
    // The "下一页" link of the page-number tab; nothing without the tab.
    BBSLinkPtr getLinkInfo() override;

private:
    HTMLNode bbs_more_box;
    bool mBoxSearched = false;
};
