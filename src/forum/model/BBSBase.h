#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include "forum/model/BBSModel.h"

// Base of the archivable list objects: the object's own address, the address
// of the page that listed it, and one free line of description.
class BBSBase : public QObject
{
    Q_OBJECT

public:
    BBSBase();
    // Decoding starts from a blank object and takes the keys present.
    explicit BBSBase(const QVariantMap &coder);
    ~BBSBase() override;

    QString urlString() const { return mUrlString; }
    void setUrlString(const QString &value) { mUrlString = value; }
    QString parentUrlString() const { return mParentUrlString; }
    void setParentUrlString(const QString &value) { mParentUrlString = value; }
    QString otherDes() const { return mOtherDes; }
    void setOtherDes(const QString &value) { mOtherDes = value; }

    virtual void encodeWithCoder(QVariantMap &coder) const;

    // Identity unless a subclass says otherwise.
    virtual bool isEqual(const QObject *other) const;

    // For logs only.
    virtual QString description() const;

private:
    QString mUrlString;
    QString mParentUrlString;
    QString mOtherDes;
};
