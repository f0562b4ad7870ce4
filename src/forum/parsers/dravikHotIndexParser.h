#pragma once

#include "forum/parsers/BBSIndexParser.h"

// The hot-board ranking of the forum's index page. It answers boards
// (BBSTopic), not groups.
class dravikHotIndexParser : public BBSIndexParser
{
public:
    dravikHotIndexParser();
    ~dravikHotIndexParser() override;

    // The ranked boards in page order; empty when the page shows none.
    std::optional<QList<QSharedPointer<QObject>>> getAllAreas() override;
};
