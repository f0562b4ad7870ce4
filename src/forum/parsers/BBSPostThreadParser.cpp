#include "forum/parsers/BBSPostThreadParser.h"

#include "forum/model/BBSItem.h"

BBSPostThreadParser::BBSPostThreadParser() = default;
BBSPostThreadParser::~BBSPostThreadParser() = default;

QString BBSPostThreadParser::getPostThreadLink()
{
    return QString();
}

BBSItemPtr BBSPostThreadParser::getPostItem()
{
    return {};
}

std::optional<QVariantMap> BBSPostThreadParser::getPostThreadParams()
{
    return std::nullopt;
}
