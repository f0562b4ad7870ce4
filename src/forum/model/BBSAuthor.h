#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "forum/model/BBSModel.h"

// A poster as the user page shows them. The hooks answer nothing here, which
// switches the user page's tabs off; the site class answers them.
class BBSAuthor : public QObject
{
    Q_OBJECT

public:
    BBSAuthor();
    ~BBSAuthor() override;

    bool author_login() const { return mAuthorLogin; }
    void setAuthor_login(bool value) { mAuthorLogin = value; }
    // The site class computes the avatar address instead of storing it.
    virtual QString author_face() const { return mAuthorFace; }
    void setAuthor_face(const QString &value) { mAuthorFace = value; }
    QString author_id() const { return mAuthorId; }
    void setAuthor_id(const QString &value) { mAuthorId = value; }
    QString author_name() const { return mAuthorName; }
    void setAuthor_name(const QString &value) { mAuthorName = value; }
    QString author_account() const { return mAuthorAccount; }
    void setAuthor_account(const QString &value) { mAuthorAccount = value; }
    // An account object; owned, otherwise unused.
    QVariant bbsUser() const { return mBbsUser; }
    void setBbsUser(const QVariant &value) { mBbsUser = value; }

    virtual QImage getAuthorImage() const;
    // Titles of the author's thread tabs; empty switches the tabs off.
    virtual QStringList getThreadChannel() const;
    // Address of a thread tab's list; null for none.
    virtual QString getThreadRequest(qint32 index) const;
    // Class name of the parser for a thread tab's page; null for none.
    virtual QString getThreadParserClass(qint32 index) const;
    virtual QStringList getMessageChannel() const;
    virtual QString getMessageRequest(qint32 index) const;
    virtual QString getMessageParserClass(qint32 index) const;

    // Identity only.
    bool isEqual(const QObject *other) const { return other == this; }

private:
    bool mAuthorLogin = false;
    QString mAuthorFace;
    QString mAuthorId;
    QString mAuthorName;
    QString mAuthorAccount;
    QVariant mBbsUser;
};
