#pragma once

#include "forum/parsers/BBSTopicParser.h"

// A hot list in three tabs (main boards, side boards, city boards).
class dravikNewHotParser : public BBSTopicParser
{
public:
    dravikNewHotParser();
    ~dravikNewHotParser() override;

    // The threads of the three tabs in tab order; nothing without a page.
    std::optional<QList<BBSItemPtr>> getAllItems() override;
    // The complete threads of one tab, each labelled with the tab's title;
    // nothing for a null tab.
    std::optional<QList<BBSItemPtr>> getHotItems(const HTMLNode &tab, const QString &title) const;
};
