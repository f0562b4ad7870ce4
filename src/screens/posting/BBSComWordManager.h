#pragma once

#include "screens/posting/BBSComWord.h"

#include <QList>
#include <QString>
#include <memory>

// One stock-phrase list bound to one property-list file:
//   { "version": string, "list": [ { "des", "content", "notes", "filename",
//                                     "favor_count", "use_count" }, ... ] }
// The manager reads the file when it is made and writes it only on update().
// A list read without "version" can be shown and changed in memory, but is
// never written back.
//
// Two files hold phrases: the fixed phrases shipped with the application
// ("BBSComwords.plist", read only) and the reader's own phrases
// ("BBSCustomComwords.plist" in Documents, which starts as a copy of the
// shipped file of that name). Main thread.
class BBSComWordManager
{
public:
    // The list of the file at `path`; null when the path is empty, the file
    // is not a property-list dictionary, or it has no "list".
    static std::unique_ptr<BBSComWordManager> initWithPath(const QString &path);

    // The shipped fixed phrases, and the reader's phrases in Documents.
    static QString fixedWordsPath();
    static QString customWordsPath();
    // Copies the shipped "BBSCustomComwords.plist" into Documents
    // atomically. With `replace` false an existing Documents file is kept
    // (whatever its version) and the answer is true; with true it is
    // replaced. False when the copy failed.
    static bool copyComWordsToDocumentsDirAtomically(bool replace);
    // The reader's phrases, their file copied to Documents first when
    // missing; null when no copy could be made or the file doesn't read.
    static std::unique_ptr<BBSComWordManager> customWordManager();

    // The phrases in display order (changes go through the manager).
    const QList<BBSComWordPtr> &getWords() const { return mDataSource; }
    // Inserts the phrase at the top; null is ignored. Nothing is written.
    void addWord(const BBSComWordPtr &word);
    // False for an index outside the list.
    bool deleteWordAtIndex(qsizetype index);
    // Writes the list to resourcePath().
    bool update() const;
    // Writes the list to `path` atomically; false without a version or when
    // the write failed (the file is then left as it was).
    bool updateToFile(const QString &path) const;
    // The version read from the file; null when it had none.
    QString getVersion() const { return mVersion; }

    QString resourcePath() const { return mResourcePath; }
    void setResourcePath(const QString &path) { mResourcePath = path; }

private:
    BBSComWordManager() = default;

    QList<BBSComWordPtr> mDataSource;
    QString mResourcePath;
    QString mVersion;
};
