/*
 * Keeps the visited threads, latest first, and writes them through BBSItemListArchive after a
 * short delay. addHistory() moves a known address to the front or inserts a new entry within the
 * limit from Settings, then schedules the save and posts a notification. Replacing or clearing the
 * list posts none.
 */
#include "forum/model/History.h"

#include <QCoreApplication>

#include "forum/model/BBSItem.h"
#include "forum/model/BBSItemListArchive.h"
#include "forum/model/Settings.h"
#include "platform/NotificationCenter.h"

namespace {
const QString kHistoryKey = QStringLiteral("historyList");
const QString kHistoryChanged = QStringLiteral("HistoryBBSItemChanged");
// Changes within this window reach the disk in one write.
constexpr int kSaveDelayMs = 500;
} // namespace

History::History()
{
    mSaveTimer.setSingleShot(true);
    mSaveTimer.setInterval(kSaveDelayMs);
    connect(&mSaveTimer, &QTimer::timeout, this, &History::saveHistory);
    if (auto *app = QCoreApplication::instance()) {
        // Quitting inside the delay would otherwise lose the waiting change.
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (mSaveTimer.isActive())
                saveHistory();
        });
    }
}

History::~History() = default;

History *History::defaultHistory()
{
    // The store lives until the process ends; its child timer changes thread with it.
    static History *instance = [] {
        History *store = load().release();
        // The store belongs to the main thread, where its save timer runs.
        if (auto *app = QCoreApplication::instance(); app && store->thread() != app->thread())
            store->moveToThread(app->thread());
        return store;
    }();
    return instance;
}

std::unique_ptr<History> History::load()
{
    std::unique_ptr<History> store(new History);
    if (auto list = BBSItemListArchive::read(kHistoryKey))
        store->mList = *list;
    return store;
}

int History::entryCountForOption(int option)
{
    // Option 1 gives 200, 2 and 3 give 500, and all others, 0 and negative values included, give
    // 100.
    switch (option) {
    case 1:
        return 200;
    case 2:
    case 3:
        return 500;
    default:
        return 100;
    }
}

void History::setList(const QList<BBSItemPtr> &list)
{
    mList = list;
    changed();
}

int History::getEntryCount() const
{
    // Read at each call, so a changed setting counts from the next new entry.
    return entryCountForOption(Settings::defaultSetting()->historyEntry());
}

BBSItemPtr History::getLastItem() const
{
    // Null when there is no history.
    return mList.isEmpty() ? BBSItemPtr() : mList.first();
}

void History::addHistory(const BBSItemPtr &item)
{
    if (!item)
        return;
    const qsizetype index = BBSItemListArchive::indexOfUrl(mList, item.data());
    if (index >= 0) {
        // The first visit's entry stays; only the position is new.
        BBSItemPtr entry = mList.takeAt(index);
        BBSItemListArchive::copyPosition(*item, *entry);
        mList.prepend(entry);
    } else {
        // Tested before inserting, so a full history holds limit + 1 entries.
        if (mList.size() > getEntryCount())
            mList.removeLast();
        // With a limit of 100, an insert at 100 entries gives 101; at 101 the oldest leaves first,
        // which gives 101 again.
        mList.prepend(item);
    }
    changed();
    // Posted after the list has changed, so observers find the new order, though the disk may not
    // have it yet.
    platform::NotificationCenter::defaultCenter()->post(kHistoryChanged);
}

void History::saveHistory()
{
    mSaveTimer.stop();
    BBSItemListArchive::write(kHistoryKey, mList);
}

void History::clear()
{
    mList.clear();
    // Written at once, which also cancels a waiting save.
    saveHistory();
}

void History::changed()
{
    // The delay counts from the first unsaved change, not the latest.
    if (!mSaveTimer.isActive())
        mSaveTimer.start();
}
