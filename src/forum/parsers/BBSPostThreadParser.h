#pragma once

#include "forum/model/BBSModel.h"
#include "forum/parsers/BBSHtmlParser.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The base of parsers of a posting step's answer. Every getter finds nothing
// here.
class BBSPostThreadParser : public BBSHtmlParser
{
public:
    BBSPostThreadParser();
    ~BBSPostThreadParser() override;

    virtual QString getPostThreadLink();
    virtual BBSItemPtr getPostItem();
    virtual std::optional<QVariantMap> getPostThreadParams();
};
