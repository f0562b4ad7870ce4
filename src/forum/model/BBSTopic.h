#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "forum/model/BBSModel.h"

using BBSTopicSubList = QList<BBSTopicSubPtr>;

// A board: its name and topic-list address, its sub-boards and thread-type
// tabs, and the reader's favourite mark.
class BBSTopic : public QObject
{
    Q_OBJECT

public:
    BBSTopic();
    explicit BBSTopic(const QVariantMap &coder);
    ~BBSTopic() override;

    static BBSTopicPtr initWithValue(const QString &name, const QString &link, const QString &index, bool favor,
                                     const QString &sectionid, const QString &sectionDes);
    // No section id or name.
    static BBSTopicPtr initWithValue(const QString &name, const QString &link, const QString &index, bool favor);
    // Favor NO.
    static BBSTopicPtr initWithValue(const QString &name, const QString &link, const QString &index);
    // Index "", favor NO.
    static BBSTopicPtr initWithValue(const QString &name, const QString &link);
    // Link "", favor NO.
    static BBSTopicPtr initWithValueIndex(const QString &name, const QString &index);
    // Favor NO.
    static BBSTopicPtr initWithValueIndex(const QString &name, const QString &index, const QString &sectionid,
                                          const QString &sectionDes, const QString &link);
    // Link "", index "", favor NO.
    static BBSTopicPtr initWithValue(const QString &name);

    QString name() const { return mName; }
    void setName(const QString &value) { mName = value; }
    QString desc() const { return mDesc; }
    void setDesc(const QString &value) { mDesc = value; }
    QString link() const { return mLink; }
    void setLink(const QString &value) { mLink = value; }
    bool favor() const { return mFavor; }
    void setFavor(bool value) { mFavor = value; }
    QString index() const { return mIndex; }
    void setIndex(const QString &value) { mIndex = value; }
    QString sectionid() const { return mSectionid; }
    void setSectionid(const QString &value) { mSectionid = value; }
    QString sectionDes() const { return mSectionDes; }
    void setSectionDes(const QString &value) { mSectionDes = value; }

    // Sub-boards and thread-type filters; nullopt when the board has no list.
    // Setting a list makes its entries refer back to this board (and the
    // entries of the list it replaces refer to nothing).
    const std::optional<BBSTopicSubList> &mSections() const { return mSectionsList; }
    void setMSections(const std::optional<BBSTopicSubList> &value);
    const std::optional<BBSTopicSubList> &threadTypes() const { return mThreadTypesList; }
    void setThreadTypes(const std::optional<BBSTopicSubList> &value);

    // A new board (always of this class) with the same texts and mark, and
    // new lists sharing the same entries, which then refer to the copy.
    BBSTopicPtr copy() const;
    // Takes the other board's index, name, description, link, sub-boards and
    // thread types; keeps its own mark and section.
    void updata(const BBSTopic *other);

    void encodeWithCoder(QVariantMap &coder) const;
    // Equal links; else equal indexes; else, when neither has an index,
    // equal names.
    bool isEqual(const QObject *other) const;
    QString description() const;

private:
    static void assignList(std::optional<BBSTopicSubList> &slot, const std::optional<BBSTopicSubList> &value,
                           BBSTopic *owner);

    QString mName;
    QString mDesc;
    QString mLink;
    bool mFavor = false;
    QString mIndex;
    std::optional<BBSTopicSubList> mSectionsList;
    std::optional<BBSTopicSubList> mThreadTypesList;
    QString mSectionid;
    QString mSectionDes;
};
