#include "screens/account/UserListParser.h"

#include "forum/parsers/BBSParserRegistry.h"
#include "forum/parsers/BBSTopicJSONParser.h"

std::unique_ptr<BBSTopicParser> UserListParser::create(const QString &className)
{
    std::unique_ptr<BBSHtmlParser> parser = BBSParserRegistry::create(className);
    if (!parser)
        return nullptr;
    if (dynamic_cast<BBSTopicParser *>(parser.get()))
        return std::unique_ptr<BBSTopicParser>(static_cast<BBSTopicParser *>(parser.release()));
    if (auto *json = dynamic_cast<BBSTopicJSONParser *>(parser.get())) {
        parser.release();
        return std::unique_ptr<BBSTopicParser>(new UserListParser(std::unique_ptr<BBSTopicJSONParser>(json)));
    }
    return nullptr;
}

UserListParser::UserListParser(std::unique_ptr<BBSTopicJSONParser> json) : mJson(std::move(json)) {}

BBSTopicJSONParser *UserListParser::inner()
{
    mJson->setMHtmlUrl(mHtmlUrl());
    mJson->setCurrentPage(currentPage());
    return mJson.get();
}

bool UserListParser::loadGBKData(QByteArray data)
{
    return mJson->loadGBKData(std::move(data));
}

std::optional<QList<BBSItemPtr>> UserListParser::getAllItems()
{
    return inner()->getAllItems();
}

BBSLinkPtr UserListParser::getLinkInfo()
{
    return inner()->getLinkInfo();
}

std::optional<QList<BBSItemPtr>> UserListParser::getAllPicItems()
{
    return inner()->getAllPicItems();
}

std::optional<QVariantList> UserListParser::getTopicSubItem()
{
    return inner()->getTopicSubItem();
}

std::optional<QVariantList> UserListParser::getThreadTypes()
{
    return inner()->getThreadTypes();
}
