#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

#include "forum/model/BBSModel.h"

// The threads read lately, newest first, one entry per address, bounded by
// the settings' history size.
//
// Every change is written to the user defaults shortly afterwards (changes
// within a short window are written together), and saveHistory() writes at
// once; the application also calls it when it goes to the background and
// when it quits. Each change made by addHistory() is announced with
// "HistoryBBSItemChanged".
class History : public QObject
{
    Q_OBJECT

public:
    static History *defaultHistory();
    // A store read from the user defaults; an unreadable list is removed
    // there and the store starts empty.
    static std::unique_ptr<History> load();
    ~History() override;

    // The size limit for a history size option: 0 → 100, 1 → 200, 2 and 3
    // → 500, anything else → 100.
    static int entryCountForOption(int option);

    const QList<BBSItemPtr> &list() const { return mList; }
    // Replaces the whole list (the library screen removes rows this way).
    void setList(const QList<BBSItemPtr> &list);

    // The limit of the current settings.
    int getEntryCount() const;
    // The newest entry; null when the history is empty.
    BBSItemPtr getLastItem() const;
    // Moves the entry with the item's address to the top with the item's
    // reading position, or puts the item itself at the top, first dropping
    // the oldest entry when the list holds more than the limit.
    void addHistory(const BBSItemPtr &item);

    void saveHistory();
    void save() { saveHistory(); }
    // Empties the list and saves.
    void clear();

private:
    History();
    void changed();

    QList<BBSItemPtr> mList;
    QTimer mSaveTimer{this};
};
