#include "forum/parsers/BBSTopicParser.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"

BBSTopicParser::BBSTopicParser() = default;
BBSTopicParser::~BBSTopicParser() = default;

void BBSTopicParser::startParser()
{
    BBSHtmlParser::startParser();
}

std::optional<QList<BBSItemPtr>> BBSTopicParser::getAllItems()
{
    return std::nullopt;
}

BBSLinkPtr BBSTopicParser::getLinkInfo()
{
    return {};
}

std::optional<QList<BBSItemPtr>> BBSTopicParser::getAllPicItems()
{
    return std::nullopt;
}

std::optional<QVariantList> BBSTopicParser::getTopicSubItem()
{
    return std::nullopt;
}

std::optional<QVariantList> BBSTopicParser::getThreadTypes()
{
    return std::nullopt;
}
