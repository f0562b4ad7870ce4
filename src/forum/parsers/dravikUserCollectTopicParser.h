#pragma once

#include "forum/parsers/BBSTopicParser.h"

// The logged-in reader's favourite threads ("/my_collect.jsp", an HTML
// page with a thread table).
class dravikUserCollectTopicParser : public BBSTopicParser
{
public:
    dravikUserCollectTopicParser();
    ~dravikUserCollectTopicParser() override;

    // The favourite threads in page order; empty (never nothing) without
    // rows. Rows without a thread link (the header) are skipped.
    std::optional<QList<BBSItemPtr>> getAllItems() override;
    // The page's "下一页" link; nothing without one.
    BBSLinkPtr getLinkInfo() override;

    // Kept for the user centre's list screens; nothing here reads them.
    qint32 filter() const { return mFilter; }
    void setFilter(qint32 value) { mFilter = value; }
    qint32 group() const { return mGroup; }
    void setGroup(qint32 value) { mGroup = value; }
    QString baseUrl() const { return mBaseUrl; }
    void setBaseUrl(const QString &value) { mBaseUrl = value; }
    qint32 total() const { return mTotal; }
    qint32 page() const { return mPage; }

private:
    qint32 mFilter = 0;
    qint32 mGroup = 0;
    qint32 mTotal = 0;
    qint32 mPage = 0;
    QString mBaseUrl;
};
