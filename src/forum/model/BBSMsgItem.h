/*
 * Extends a thread item with the other party of a message, a numeric type and a direction flag.
 * The setters store what they are given without checks. Equality is inherited from BBSItem, so
 * these added fields play no part in it.
 */
#pragma once

#include "forum/model/BBSItem.h"

// A private or system message of the user centre's lists.
class BBSMsgItem : public BBSItem
{
    Q_OBJECT

public:
    BBSMsgItem();
    explicit BBSMsgItem(const QVariantMap &coder);
    ~BBSMsgItem() override;

    QString otherAuthorImg() const { return mOtherAuthorImg; }
    void setOtherAuthorImg(const QString &value) { mOtherAuthorImg = value; }
    QString otherAuthor() const { return mOtherAuthor; }
    void setOtherAuthor(const QString &value) { mOtherAuthor = value; }
    QString othreAuthorid() const { return mOthreAuthorid; }
    void setOthreAuthorid(const QString &value) { mOthreAuthorid = value; }
    qint32 type() const { return mType; }
    void setType(qint32 value) { mType = value; }
    bool toOther() const { return mToOther; }
    void setToOther(bool value) { mToOther = value; }

    void encodeWithCoder(QVariantMap &coder) const override;

private:
    QString mOtherAuthorImg;
    QString mOtherAuthor;
    QString mOthreAuthorid;
    // A new message has type 0 and a false flag until the setters run.
    qint32 mType = 0;
    bool mToOther = false;
};
