#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "forum/model/BBSBase.h"
#include "forum/model/BBSModel.h"

// The paging links of a page. A site subclass that can address any page by
// its number answers canGetAnyPage() and getPageLink().
//
// The page numbers come from the page itself (or a stored copy of it): a
// page may claim at most kMaxPages pages, and its current and total page
// are kept within 0..kMaxPages, so that the reader's paging arithmetic
// (a page on either side, the page menu's rows) never overflows.
class BBSLink : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 kMaxPages = 100000;
    // A claimed page number within 0..kMaxPages.
    static qint32 boundedPage(qint64 claimed);

    BBSLink();
    explicit BBSLink(const QVariantMap &coder);
    ~BBSLink() override;

    qint32 currentPage() const { return mCurrentPage; }
    void setCurrentPage(qint64 value) { mCurrentPage = boundedPage(value); }
    qint32 totalPage() const { return mTotalPage; }
    void setTotalPage(qint64 value) { mTotalPage = boundedPage(value); }
    // Address texts, null when the page has no such link.
    QString nextPageLink() const { return mNextPageLink; }
    void setNextPageLink(const QString &value) { mNextPageLink = value; }
    QString prevPageLink() const { return mPrevPageLink; }
    void setPrevPageLink(const QString &value) { mPrevPageLink = value; }
    QString firstPageLink() const { return mFirstPageLink; }
    void setFirstPageLink(const QString &value) { mFirstPageLink = value; }
    QString lastPageLink() const { return mLastPageLink; }
    void setLastPageLink(const QString &value) { mLastPageLink = value; }
    // One entry per page: its address (urlString) and its label (otherDes).
    QList<BBSBasePtr> allPageLinks() const { return mAllPageLinks; }
    void setAllPageLinks(const QList<BBSBasePtr> &value) { mAllPageLinks = value; }
    // Set by the thread screen when it jumps to a page; not archived.
    bool viewType() const { return mViewType; }
    void setViewType(bool value) { mViewType = value; }

    virtual bool canGetAnyPage() const;
    // Address of page `page`; null here.
    virtual QString getPageLink(quint64 page) const;

    virtual void encodeWithCoder(QVariantMap &coder) const;
    // Identity only.
    bool isEqual(const QObject *other) const;

private:
    qint32 mCurrentPage = 0;
    qint32 mTotalPage = 0;
    QString mNextPageLink;
    QString mPrevPageLink;
    QString mFirstPageLink;
    QString mLastPageLink;
    QList<BBSBasePtr> mAllPageLinks;
    bool mViewType = false;
};
