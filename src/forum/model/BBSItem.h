#pragma once

#include <QImage>
#include <QString>
#include <limits>

#include "forum/model/BBSBase.h"
#include "forum/model/BBSPost.h"

// One thread as a list shows it, with the reader's position in it. The unit
// that the favourites and the history keep.
class BBSItem : public BBSBase
{
    Q_OBJECT

public:
    // A reply count with all bits set: unknown, list cells show none.
    static constexpr quint64 kUnknownReplyNumber = std::numeric_limits<quint64>::max();

    // A new item starts at page 1 with the reply count unknown.
    BBSItem();
    // A decoded item starts blank: page 0 and reply count 0 unless stored.
    explicit BBSItem(const QVariantMap &coder);
    ~BBSItem() override;

    QString title() const { return mFields.title; }
    void setTitle(const QString &value) { mFields.title = value; }
    QString author() const { return mFields.author; }
    void setAuthor(const QString &value) { mFields.author = value; }
    QString authorid() const { return mFields.authorid; }
    void setAuthorid(const QString &value) { mFields.authorid = value; }
    QString authorLink() const { return mFields.authorLink; }
    void setAuthorLink(const QString &value) { mFields.authorLink = value; }
    QString mHeadDes() const { return mFields.mHeadDes; }
    void setMHeadDes(const QString &value) { mFields.mHeadDes = value; }
    QString postDateString() const { return mFields.postDateString; }
    void setPostDateString(const QString &value) { mFields.postDateString = value; }
    QString updateDateString() const { return mFields.updateDateString; }
    void setUpdateDateString(const QString &value) { mFields.updateDateString = value; }
    QString mLastAccessURL() const { return mFields.mLastAccessURL; }
    void setMLastAccessURL(const QString &value) { mFields.mLastAccessURL = value; }
    qint32 mLastPageIndex() const { return mFields.mLastPageIndex; }
    void setMLastPageIndex(qint32 value) { mFields.mLastPageIndex = value; }
    quint64 mAccessNumber() const { return mFields.mAccessNumber; }
    void setMAccessNumber(quint64 value) { mFields.mAccessNumber = value; }
    quint64 mReplyNumber() const { return mFields.mReplyNumber; }
    void setMReplyNumber(quint64 value) { mFields.mReplyNumber = value; }
    qint32 mLastScrollOffset() const { return mFields.mLastScrollOffset; }
    void setMLastScrollOffset(qint32 value) { mFields.mLastScrollOffset = value; }
    qint32 mTotalPages() const { return mFields.mTotalPages; }
    void setMTotalPages(qint32 value) { mFields.mTotalPages = value; }
    QString categoryID() const { return mFields.categoryID; }
    void setCategoryID(const QString &value) { mFields.categoryID = value; }
    QString threadID() const { return mFields.threadID; }
    void setThreadID(const QString &value) { mFields.threadID = value; }
    bool topItem() const { return mFields.topItem; }
    bool isTopItem() const { return mFields.topItem; }
    void setTopItem(bool value) { mFields.topItem = value; }
    QString detail() const { return mFields.detail; }
    void setDetail(const QString &value) { mFields.detail = value; }
    QString thumbnail() const { return mFields.thumbnail; }
    void setThumbnail(const QString &value) { mFields.thumbnail = value; }
    QString content() const { return mFields.content; }
    void setContent(const QString &value) { mFields.content = value; }
    bool unread() const { return mFields.unread; }
    void setUnread(bool value) { mFields.unread = value; }

    // The thread's first floor; not archived.
    BBSPostPtr mainPoster() const { return mMainPoster; }
    void setMainPoster(const BBSPostPtr &value) { mMainPoster = value; }

    // Takes the reading position from the favourites, else from the history,
    // and answers the address of the last page read (null when never read).
    QString getHistoryUrl();

    // Hooks that answer nothing here.
    virtual QString authorPostUrl() const;
    virtual QImage getThumbnail();
    virtual QImage getPhoto();

    bool isValid() const;

    void encodeWithCoder(QVariantMap &coder) const override;
    // By address when the receiver has one, else by title.
    bool isEqual(const QObject *other) const override;
    QString description() const override;

private:
    struct Fields
    {
        QString title;
        QString author;
        QString authorid;
        QString authorLink;
        QString mHeadDes;
        QString postDateString;
        QString updateDateString;
        QString mLastAccessURL;
        qint32 mLastPageIndex = 0;
        quint64 mAccessNumber = 0;
        quint64 mReplyNumber = 0;
        qint32 mLastScrollOffset = 0;
        qint32 mTotalPages = 0;
        QString categoryID;
        QString threadID;
        bool topItem = false;
        QString detail;
        QString thumbnail;
        QString content;
        bool unread = false;
    };

    Fields mFields;
    BBSPostPtr mMainPoster;
};
