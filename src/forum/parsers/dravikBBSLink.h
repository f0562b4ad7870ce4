#pragma once

#include "forum/model/BBSLink.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The page link of a forum thread page. Any page of a thread can be
// addressed directly: its address is the current page's address with the
// page marker "-<n>.shtml" changed.
class dravikBBSLink : public BBSLink
{
    Q_OBJECT

public:
    dravikBBSLink();
    // Restores the BBSLink fields only; the page address is not archived.
    explicit dravikBBSLink(const QVariantMap &coder);
    ~dravikBBSLink() override;

    QString oldPageURL() const { return mOldPageURL; }
    void setOldPageURL(const QString &url) { mOldPageURL = url; }
    QVariantList pageIds() const { return mPageIds; }
    void setPageIds(const QVariantList &ids) { mPageIds = ids; }

    bool canGetAnyPage() const override;
    // The address of page `page`; null without a page address, or when the
    // address doesn't carry the current page's marker.
    QString getPageLink(quint64 page) const override;

private:
    QString mOldPageURL;
    QVariantList mPageIds;
};
