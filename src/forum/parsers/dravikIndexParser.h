#pragma once

#include "forum/model/BBSModel.h"
#include "forum/parsers/BBSIndexParser.h"

#include <QVariant>

// The forum's board index: every board by group. A parser made without a
// page, or on a page that shows no board block, answers the board list
// shipped with the application ("index.plist").
class dravikIndexParser : public BBSIndexParser
{
public:
    dravikIndexParser();
    ~dravikIndexParser() override;

    // BBSArea groups (folded), never nothing: the page's blocks, else the
    // shipped list, else empty.
    std::optional<QList<QSharedPointer<QObject>>> getAllAreas() override;

    // The groups of the shipped board list; empty when the file is missing
    // or unreadable.
    static QList<BBSAreaPtr> shippedAreas();
    // The groups of a board list in the shipped file's form: an array of
    // {"area": name, "list": [{"topic": name, "url": address}]}.
    static QList<BBSAreaPtr> areasFromList(const QVariant &list);
};
