#pragma once

#include "forum/parsers/BBSTopicJSONParser.h"

// A user's article or reply list (JSON) in the user centre.
//
// The service pages these lists by cursor: an answer's "data" carries "self"
// (kept in page()) and "next" (kept in total()), and the next page is the
// same request with "params[nextId]" set to "next". A parser given a base
// address (setBaseUrl) pages by number instead: base + "&page=N".
class dravikUserCenterTopicParser : public BBSTopicJSONParser
{
public:
    dravikUserCenterTopicParser();
    ~dravikUserCenterTopicParser() override;

    // UTF-8 first, then GB 18030, GBK, code page 936 and Big5.
    bool loadGBKData(QByteArray data) override;

    // The listed threads (possibly none); nothing when the answer has no
    // "data" object.
    std::optional<QList<BBSItemPtr>> getAllItems() override;
    // Nothing once page() has reached total(), and nothing without an
    // address to page from.
    BBSLinkPtr getLinkInfo() override;

    qint32 filter() const { return mFilter; }
    void setFilter(qint32 value) { mFilter = value; }
    // 0 or 1: the cursor-paged lists; above 1 the numbered favourites form.
    qint32 group() const { return mGroup; }
    void setGroup(qint32 value) { mGroup = value; }
    qint32 page() const { return mPage; }
    qint32 total() const { return mTotal; }
    QString baseUrl() const { return mBaseUrl; }
    void setBaseUrl(const QString &value) { mBaseUrl = value; }

private:
    qint32 mFilter = 0;
    qint32 mGroup = 0;
    qint32 mPage = 0;
    qint32 mTotal = 0;
    QString mBaseUrl;
};
