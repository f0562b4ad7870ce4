#pragma once

#include "forum/parsers/BBSTopicParser.h"

// The forum's hot-thread list, where each title carries its board's name in
// brackets ("[board]title"). It always offers a next page.
class dravikNewStyleHotParser : public BBSTopicParser
{
public:
    // The board name of a title without one.
    static const QString kUnknownBoard;

    dravikNewStyleHotParser();
    ~dravikNewStyleHotParser() override;

    // The hot threads in page order; nothing when the page has no body or,
    // without rules, no list table.
    std::optional<QList<BBSItemPtr>> getAllItems() override;
    // A link holding the next page's address (always present).
    BBSLinkPtr getLinkInfo() override;
};
