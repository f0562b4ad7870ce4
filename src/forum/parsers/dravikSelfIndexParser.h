#pragma once

#include "forum/parsers/BBSIndexParser.h"

#include "forum/model/BBSModel.h"

// The micro-forum index: the boards of the hot blocks, then those of the new
// blocks, one group per block heading.
class dravikSelfIndexParser : public BBSIndexParser
{
public:
    dravikSelfIndexParser();
    ~dravikSelfIndexParser() override;

    // BBSArea groups (folded): hot blocks first; empty without a page.
    std::optional<QList<QSharedPointer<QObject>>> getAllAreas() override;
    // One group per block that has a heading; blocks without one are
    // skipped.
    QList<BBSAreaPtr> getSubAreas(const QList<HTMLNode> &blocks) const;
};
