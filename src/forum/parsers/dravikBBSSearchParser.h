#pragma once

#include "forum/parsers/BBSSearchParser.h"

// The forum's search result page. Results page through the "pn" query item
// of the page address.
class dravikBBSSearchParser : public BBSSearchParser
{
public:
    // The entry the service shows instead of results when nothing was found.
    static const QString kNoResultNotice;

    dravikBBSSearchParser();
    ~dravikBBSSearchParser() override;

    // The results in page order (possibly none); nothing without a page or
    // for a page without the result block.
    std::optional<QList<BBSItemPtr>> searchResultList() override;
    // The next result page: the page address with "pn" one higher, when the
    // page offers a next page and its address carries "pn".
    BBSLinkPtr getLinkInfo() override;
    std::optional<QVariantMap> searchResultInformation() override;
    std::optional<QVariantMap> searchResultPages() override;
};
