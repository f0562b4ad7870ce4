#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "forum/model/BBSModel.h"

// One floor of a thread page.
class BBSPost : public QObject
{
    Q_OBJECT

public:
    // A new floor gets a fresh local id that it keeps for life.
    BBSPost();
    // A decoded floor has no local id.
    explicit BBSPost(const QVariantMap &coder);
    ~BBSPost() override;

    bool isRoot() const { return mFields.bRootWirter; }
    void setBRootWirter(bool value) { mFields.bRootWirter = value; }
    QString rpUserID() const { return mFields.rpUserID; }
    void setRpUserID(const QString &value) { mFields.rpUserID = value; }
    QString rpUserName() const { return mFields.rpUserName; }
    void setRpUserName(const QString &value) { mFields.rpUserName = value; }
    QString rpUserAccount() const { return mFields.rpUserAccount; }
    void setRpUserAccount(const QString &value) { mFields.rpUserAccount = value; }
    QString rpDateString() const { return mFields.rpDateString; }
    void setRpDateString(const QString &value) { mFields.rpDateString = value; }
    QString rpUserVCardImageUrl() const { return mFields.rpUserVCardImageUrl; }
    void setRpUserVCardImageUrl(const QString &value) { mFields.rpUserVCardImageUrl = value; }
    QString rpUserMainPageUrl() const { return mFields.rpUserMainPageUrl; }
    void setRpUserMainPageUrl(const QString &value) { mFields.rpUserMainPageUrl = value; }
    // HTML of the floor's body; not archived.
    QString mContentString() const { return mFields.mContentString; }
    void setMContentString(const QString &value) { mFields.mContentString = value; }
    QString mFloor() const { return mFields.mFloor; }
    void setMFloor(const QString &value) { mFields.mFloor = value; }
    QString mReplyID() const { return mFields.mReplyID; }
    void setMReplyID(const QString &value) { mFields.mReplyID = value; }
    // Local id of the floor, used in the reader page's links.
    QString postID() const { return mFields.mPostID; }
    QString rpPostID() const { return mFields.rpPostID; }
    void setRpPostID(const QString &value) { mFields.rpPostID = value; }

    // The body as plain text, cut for quoting: up to 100 characters whole,
    // else the first 99 followed by "...".
    QString contentText() const;
    // "[quote]…[/quote]" around contentText().
    QString referContent() const;
    // UTF-8 of the body; null without a body.
    QByteArray contentData() const;
    bool isValid() const;

    void encodeWithCoder(QVariantMap &coder) const;
    // Identity only.
    bool isEqual(const QObject *other) const;

private:
    struct Fields
    {
        bool bRootWirter = false;
        QString rpUserID;
        QString rpUserName;
        QString rpUserAccount;
        QString rpDateString;
        QString rpUserVCardImageUrl;
        QString rpUserMainPageUrl;
        QString mContentString;
        QString mFloor;
        QString mReplyID;
        QString mPostID;
        QString rpPostID;
    };

    Fields mFields;
};
