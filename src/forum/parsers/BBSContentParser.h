#pragma once

#include "forum/model/BBSModel.h"
#include "forum/parsers/BBSHtmlParser.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// The base of thread-page parsers. Every getter finds nothing here; the
// site's thread parser overrides them.
class BBSContentParser : public BBSHtmlParser
{
public:
    BBSContentParser();
    ~BBSContentParser() override;

    bool isXMLContent() const { return mIsXMLContent; }
    void setIsXMLContent(bool value) { mIsXMLContent = value; }
    // The thread being read.
    BBSItemPtr mItem() const { return mThreadItem; }
    void setMItem(const BBSItemPtr &item) { mThreadItem = item; }

    // The thread starter's post on this page; null when none.
    virtual BBSPostPtr getOwner();
    // The page's posts other than the starter's, in page order; nullopt when
    // the page has no body.
    virtual std::optional<QList<BBSPostPtr>> getAllPost();
    // The same, while the floors are also handed to `ahead` as they are
    // read: in page order, a run of at least `run` floors at a time while
    // more of the page is left to read (the floors read last come only with
    // the answer), the starter read by the first run (getOwner()). A parser
    // that can't read them in runs hands none ahead, as here.
    using FloorsAhead = std::function<void(const QList<BBSPostPtr> &floors)>;
    virtual std::optional<QList<BBSPostPtr>> getAllPostAhead(qsizetype run, const FloorsAhead &ahead);
    // Current and total page, page links.
    virtual BBSLinkPtr getLinkInfo();
    // The address a reply is posted to.
    virtual QString getReplyURL();
    // The form fields a reply carries; nullopt here.
    virtual std::optional<QMap<QString, QString>> getReplyParams();
    // The thread's title (null when not found); writes the view and reply
    // counts through the pointers when the page shows them, leaving them
    // untouched otherwise.
    virtual QString getPostsTitleAndPostsReplyInfo(quint64 *views, quint64 *replies);
    // Whether an address is a thread of this site, to open in the reader.
    virtual bool isInnerItem(const QString &address);
    // Drops the parsed document once the page has been read (a page of
    // thousands of floors holds tens of megabytes in it); what the later
    // calls need of it, such as the reply fields, is kept first. The page
    // getters find nothing afterwards.
    virtual void releaseDocument();

private:
    bool mIsXMLContent = true;
    BBSItemPtr mThreadItem;
};
