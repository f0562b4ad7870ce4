#pragma once

#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// One stock phrase: the label shown in the phrase lists (`des`), the text
// put into a reply (`content`), a free note, an associated file name and two
// counters. A field missing from the file stays unset (a null string, an
// empty counter) and is written back as the empty string or 0.
class BBSComWord
{
public:
    BBSComWord() = default;
    // Sets each field whose key the dictionary holds ("des", "content",
    // "notes", "filename", "favor_count", "use_count").
    explicit BBSComWord(const QVariantMap &dictionary);

    // All six keys: unset strings as "", unset counters as 0.
    QVariantMap makeDictionary() const;

    QString des() const { return mDes; }
    void setDes(const QString &des) { mDes = des; }
    QString content() const { return mContent; }
    void setContent(const QString &content) { mContent = content; }
    QString notes() const { return mNotes; }
    void setNotes(const QString &notes) { mNotes = notes; }
    QString fileName() const { return mFileName; }
    void setFileName(const QString &fileName) { mFileName = fileName; }
    std::optional<qlonglong> favor_count() const { return mFavorCount; }
    void setFavor_count(std::optional<qlonglong> count) { mFavorCount = count; }
    std::optional<qlonglong> use_count() const { return mUseCount; }
    void setUse_count(std::optional<qlonglong> count) { mUseCount = count; }

private:
    QString mDes;
    QString mContent;
    QString mNotes;
    QString mFileName;
    std::optional<qlonglong> mFavorCount;
    std::optional<qlonglong> mUseCount;
};

using BBSComWordPtr = QSharedPointer<BBSComWord>;
