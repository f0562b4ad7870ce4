#pragma once

#include "forum/model/BBSModel.h"
#include "forum/parsers/BBSJSONParser.h"

#include <QList>
#include <QVariantList>

#include <optional>

// A thread list delivered as JSON. Every getter finds nothing here.
class BBSTopicJSONParser : public BBSJSONParser
{
public:
    BBSTopicJSONParser();
    ~BBSTopicJSONParser() override;

    virtual std::optional<QList<BBSItemPtr>> getAllItems();
    virtual BBSLinkPtr getLinkInfo();
    virtual std::optional<QList<BBSItemPtr>> getAllPicItems();
    virtual std::optional<QVariantList> getTopicSubItem();
    virtual std::optional<QVariantList> getThreadTypes();
};
