#pragma once

#include "forum/parsers/BBSHtmlParser.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QVariantList>

#include <optional>

// The base of board-index parsers. Every getter finds nothing here.
class BBSIndexParser : public BBSHtmlParser
{
public:
    BBSIndexParser();
    ~BBSIndexParser() override;

    // The board groups (BBSArea), or the boards of a ranking (BBSTopic).
    virtual std::optional<QList<QSharedPointer<QObject>>> getAllAreas();
    virtual std::optional<QVariantList> getTopicSubItem();
    virtual std::optional<QVariantList> getThreadTypes();
};
