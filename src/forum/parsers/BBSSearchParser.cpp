#include "forum/parsers/BBSSearchParser.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"

BBSSearchParser::BBSSearchParser() = default;
BBSSearchParser::~BBSSearchParser() = default;

std::optional<QList<BBSItemPtr>> BBSSearchParser::searchResultList()
{
    return std::nullopt;
}

BBSLinkPtr BBSSearchParser::getLinkInfo()
{
    return {};
}

QString BBSSearchParser::getErrorInfo()
{
    return QString();
}

std::optional<QVariantMap> BBSSearchParser::searchResultInformation()
{
    return std::nullopt;
}

std::optional<QVariantMap> BBSSearchParser::searchResultPages()
{
    return std::nullopt;
}

std::optional<QVariantList> BBSSearchParser::getTopicSubItem()
{
    return std::nullopt;
}

std::optional<QVariantList> BBSSearchParser::getThreadTypes()
{
    return std::nullopt;
}
