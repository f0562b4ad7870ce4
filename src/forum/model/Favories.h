#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

#include "forum/model/BBSModel.h"

// The reader's favourite threads, newest first, one entry per address.
//
// Every change is written to the user defaults shortly afterwards (changes
// within a short window are written together), and saveFavories() writes at
// once; the application also calls it when it goes to the background and
// when it quits.
class Favories : public QObject
{
    Q_OBJECT

public:
    static Favories *defaultFavories();
    // A store read from the user defaults; an unreadable list is removed
    // there and the store starts empty.
    static std::unique_ptr<Favories> load();
    ~Favories() override;

    const QList<BBSItemPtr> &list() const { return mList; }
    // Replaces the whole list (the library screen removes rows this way).
    void setList(const QList<BBSItemPtr> &list);

    bool isFavor(const BBSItem *item) const;
    bool isFavor(const BBSItemPtr &item) const { return isFavor(item.data()); }
    // Puts the item itself at the top unless its address is already there.
    void addFavor(const BBSItemPtr &item);
    // Removes the first entry with the item's address.
    void removeFavor(const BBSItem *item);
    void removeFavor(const BBSItemPtr &item) { removeFavor(item.data()); }
    // Copies the reading position into the entry with the item's address;
    // the entry keeps its place.
    void updateFavor(const BBSItem *item);
    void updateFavor(const BBSItemPtr &item) { updateFavor(item.data()); }

    void saveFavories();
    void save() { saveFavories(); }
    // Empties the list and saves.
    void clear();

private:
    Favories();
    void changed();

    QList<BBSItemPtr> mList;
    QTimer mSaveTimer{this};
};
