#include "forum/parsers/BBSTopicJSONParser.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"

BBSTopicJSONParser::BBSTopicJSONParser() = default;
BBSTopicJSONParser::~BBSTopicJSONParser() = default;

std::optional<QList<BBSItemPtr>> BBSTopicJSONParser::getAllItems()
{
    return std::nullopt;
}

BBSLinkPtr BBSTopicJSONParser::getLinkInfo()
{
    return {};
}

std::optional<QList<BBSItemPtr>> BBSTopicJSONParser::getAllPicItems()
{
    return std::nullopt;
}

std::optional<QVariantList> BBSTopicJSONParser::getTopicSubItem()
{
    return std::nullopt;
}

std::optional<QVariantList> BBSTopicJSONParser::getThreadTypes()
{
    return std::nullopt;
}
