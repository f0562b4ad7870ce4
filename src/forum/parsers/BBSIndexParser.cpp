#include "forum/parsers/BBSIndexParser.h"

BBSIndexParser::BBSIndexParser() = default;
BBSIndexParser::~BBSIndexParser() = default;

std::optional<QList<QSharedPointer<QObject>>> BBSIndexParser::getAllAreas()
{
    return std::nullopt;
}

std::optional<QVariantList> BBSIndexParser::getTopicSubItem()
{
    return std::nullopt;
}

std::optional<QVariantList> BBSIndexParser::getThreadTypes()
{
    return std::nullopt;
}
