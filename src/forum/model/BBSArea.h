#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "forum/model/BBSModel.h"

using BBSTopicList = QList<BBSTopicPtr>;

// A group of boards in the board directory.
class BBSArea : public QObject
{
    Q_OBJECT

public:
    BBSArea();
    explicit BBSArea(const QVariantMap &coder);
    ~BBSArea() override;

    static BBSAreaPtr initWithValue(const QString &name, const QString &index, bool collapse);
    // Collapse YES.
    static BBSAreaPtr initWithValue(const QString &name, const QString &index);
    // Index "".
    static BBSAreaPtr initWithValueCollapse(const QString &name, bool collapse);
    // Index "", collapse YES.
    static BBSAreaPtr initWithValue(const QString &name);

    QString name() const { return mName; }
    void setName(const QString &value) { mName = value; }
    QString index() const { return mIndex; }
    void setIndex(const QString &value) { mIndex = value; }
    // The group's boards; empty when the group has no list yet.
    BBSTopicList list() const { return mList.value_or(BBSTopicList()); }
    bool hasList() const { return mList.has_value(); }
    void setList(const std::optional<BBSTopicList> &value) { mList = value; }
    bool collapse() const { return mCollapse; }
    void setCollapse(bool value) { mCollapse = value; }
    QString linker() const { return mLinker; }
    void setLinker(const QString &value) { mLinker = value; }

    // Whether an entry, by its own equality, equals the board.
    bool containsTopic(const BBSTopic *topic) const;
    bool containsTopic(const BBSTopicPtr &topic) const { return containsTopic(topic.data()); }
    // Appends the board unless an equal one is there already.
    void addObject(const BBSTopicPtr &topic);
    // Removes every entry equal to the board.
    void removeObject(const BBSTopicPtr &topic);

    void encodeWithCoder(QVariantMap &coder) const;
    // Equal indexes; else, when neither has an index, equal names.
    bool isEqual(const QObject *other) const;

private:
    QString mName;
    QString mIndex;
    std::optional<BBSTopicList> mList;
    bool mCollapse = false;
    QString mLinker;
};
