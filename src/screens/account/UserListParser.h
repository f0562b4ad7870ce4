#pragma once

#include "forum/parsers/BBSTopicParser.h"

#include <memory>

class BBSTopicJSONParser;

// A list parser of the user centre by class name: page parsers and the
// service's JSON list parsers alike, as the list screens read them.
class UserListParser : public BBSTopicParser
{
public:
    // Null when no list parser of that name is registered.
    static std::unique_ptr<BBSTopicParser> create(const QString &className);

    bool loadGBKData(QByteArray data) override;
    std::optional<QList<BBSItemPtr>> getAllItems() override;
    BBSLinkPtr getLinkInfo() override;
    std::optional<QList<BBSItemPtr>> getAllPicItems() override;
    std::optional<QVariantList> getTopicSubItem() override;
    std::optional<QVariantList> getThreadTypes() override;

private:
    explicit UserListParser(std::unique_ptr<BBSTopicJSONParser> json);
    // The page address and number as the list set them on this parser.
    BBSTopicJSONParser *inner();

    std::unique_ptr<BBSTopicJSONParser> mJson;
};
