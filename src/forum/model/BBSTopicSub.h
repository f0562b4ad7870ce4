#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "forum/model/BBSModel.h"

// A sub-board or thread-type tab of a board.
class BBSTopicSub : public QObject
{
    Q_OBJECT

public:
    BBSTopicSub();
    explicit BBSTopicSub(const QVariantMap &coder);
    ~BBSTopicSub() override;

    static BBSTopicSubPtr initWithValue(const QString &name, const QString &link, const QString &index);
    // Index "".
    static BBSTopicSubPtr initWithValue(const QString &name, const QString &link);
    // Link "".
    static BBSTopicSubPtr initWithValueIndex(const QString &name, const QString &index);
    // Link "" and index "".
    static BBSTopicSubPtr initWithValue(const QString &name);

    // The board whose list last took this entry; not owned, not archived.
    BBSTopic *mBeTopic() const;
    void setMBeTopic(BBSTopic *value);
    QString name() const { return mName; }
    void setName(const QString &value) { mName = value; }
    QString link() const { return mLink; }
    void setLink(const QString &value) { mLink = value; }
    QString index() const { return mIndex; }
    void setIndex(const QString &value) { mIndex = value; }
    bool isSelected() const { return mIsSelected; }
    void setIsSelected(bool value) { mIsSelected = value; }

    void encodeWithCoder(QVariantMap &coder) const;
    // Equal names, or equal indexes, or equal links.
    bool isEqual(const QObject *other) const;

private:
    QPointer<QObject> mBeTopicRef;
    QString mName;
    QString mLink;
    QString mIndex;
    bool mIsSelected = false;
};
