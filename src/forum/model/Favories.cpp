/*
 * Keeps the favourites in memory and writes the whole list through BBSItemListArchive. Lookups go
 * by address, and each change goes through changed(), which starts a short timer that ends in
 * saveFavories(). clear() skips the delay.
 */
#include "forum/model/Favories.h"

#include <QCoreApplication>

#include "forum/model/BBSItem.h"
#include "forum/model/BBSItemListArchive.h"

namespace {
const QString kFavoriesKey = QStringLiteral("favoriesList");
// Changes within this window reach the disk in one write.
constexpr int kSaveDelayMs = 500;
} // namespace

Favories::Favories()
{
    mSaveTimer.setSingleShot(true);
    mSaveTimer.setInterval(kSaveDelayMs);
    connect(&mSaveTimer, &QTimer::timeout, this, &Favories::saveFavories);
    if (auto *app = QCoreApplication::instance()) {
        // Writes only if a change is still waiting; without an application object there is no such
        // last save.
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (mSaveTimer.isActive())
                saveFavories();
        });
    }
}

Favories::~Favories() = default;

Favories *Favories::defaultFavories()
{
    static Favories *instance = [] {
        // Runs once, even if several threads ask first, and the store is never deleted. The timer
        // is its child, so it moves along with it.
        Favories *store = load().release();
        // The store belongs to the main thread, where its save timer runs.
        if (auto *app = QCoreApplication::instance(); app && store->thread() != app->thread())
            store->moveToThread(app->thread());
        return store;
    }();
    return instance;
}

std::unique_ptr<Favories> Favories::load()
{
    std::unique_ptr<Favories> store(new Favories);
    // Fills the list directly, so loading schedules no write.
    if (auto list = BBSItemListArchive::read(kFavoriesKey))
        store->mList = *list;
    return store;
}

void Favories::setList(const QList<BBSItemPtr> &list)
{
    mList = list;
    changed();
}

bool Favories::isFavor(const BBSItem *item) const
{
    return BBSItemListArchive::indexOfUrl(mList, item) >= 0;
}

void Favories::addFavor(const BBSItemPtr &item)
{
    // A thread already listed keeps its place and schedules nothing.
    if (!item || isFavor(item.data()))
        return;
    mList.prepend(item);
    changed();
}

void Favories::removeFavor(const BBSItem *item)
{
    const qsizetype index = BBSItemListArchive::indexOfUrl(mList, item);
    if (index < 0)
        return;
    mList.removeAt(index);
    changed();
}

void Favories::updateFavor(const BBSItem *item)
{
    const qsizetype index = BBSItemListArchive::indexOfUrl(mList, item);
    if (index < 0)
        return;
    BBSItemListArchive::copyPosition(*item, *mList.at(index));
    changed();
}

void Favories::saveFavories()
{
    // Stopped first, so a waiting timeout does not write the same list again.
    mSaveTimer.stop();
    BBSItemListArchive::write(kFavoriesKey, mList);
}

void Favories::clear()
{
    mList.clear();
    saveFavories();
}

void Favories::changed()
{
    // A running timer is not restarted, so steady changes cannot postpone the write: changes at 0,
    // 200 and 400 ms are written together at about 500 ms.
    if (!mSaveTimer.isActive())
        mSaveTimer.start();
}
