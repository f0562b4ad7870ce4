#pragma once

#include <QString>
#include <QUrl>
#include <memory>

#include "forum/parsers/BBSIndexParser.h"

// What the board directory's model needs from its screen: the loading state
// of the list base, the request base, the table, and the directory's hooks
// (addresses and parser classes). ListViewController answers it; tests
// answer it without widgets.
class BoardDirectoryDelegate
{
public:
    virtual ~BoardDirectoryDelegate() = default;

    virtual bool isLoading() = 0;
    // Enters the loading state, which calls the model's reloadTopicList().
    virtual void startLoading() = 0;
    virtual void stopLoading() = 0;
    virtual void updateLastRefresh() {}
    // Replaces the current request with one for the address.
    virtual bool startURLRequest(const QUrl &url) = 0;
    virtual void releaseRequest() {}
    virtual void reloadData() {}
    // The "refresh failed" tip.
    virtual void loadErrorPage() {}
    // The micro-forum search's busy overlay.
    virtual void showSearchBusy() {}
    virtual void hideSearchBusy() {}
    // The search results changed.
    virtual void reloadSearchResults() {}

    // --- Hooks ---
    virtual QString indexPageURL() { return QString(); }
    virtual QString hotPageURL() { return QString(); }
    // The micro-forum index; null where the directory has no such channel.
    virtual QString selfIndexURL() { return QString(); }
    // Blank parsers of the board index, hot ranking and micro-forum classes.
    virtual std::unique_ptr<BBSIndexParser> newIndexParser() = 0;
    virtual std::unique_ptr<BBSIndexParser> newHotParser() = 0;
    virtual std::unique_ptr<BBSIndexParser> newSelfIndexParser() { return nullptr; }
    // Whether a fetched index page lists boards of its own, so that its
    // groups replace the stored index.
    virtual bool indexPageHasBoards(const BBSIndexParser *parser) { return true; }
    virtual bool needReloadTopic() { return false; }
    virtual bool showAreaOnly() { return false; }
    // The micro-forum channel shown again while its groups are held.
    virtual void updateWeilun() {}
};
