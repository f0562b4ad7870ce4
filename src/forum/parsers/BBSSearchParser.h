#pragma once

#include "forum/model/BBSModel.h"
#include "forum/parsers/BBSHtmlParser.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The base of search-result parsers. Every getter finds nothing here.
class BBSSearchParser : public BBSHtmlParser
{
public:
    BBSSearchParser();
    ~BBSSearchParser() override;

    virtual std::optional<QList<BBSItemPtr>> searchResultList();
    // The link to the next result page.
    virtual BBSLinkPtr getLinkInfo();
    // The text of the page's error notice.
    virtual QString getErrorInfo();
    // The page's result summary: {summary text: count text}.
    virtual std::optional<QVariantMap> searchResultInformation();
    // The pager: {"CURRENT": {current page label: ""}, link label: address}.
    virtual std::optional<QVariantMap> searchResultPages();
    virtual std::optional<QVariantList> getTopicSubItem();
    virtual std::optional<QVariantList> getThreadTypes();
};
