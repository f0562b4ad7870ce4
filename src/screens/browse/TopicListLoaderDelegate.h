#pragma once

#include <QString>
#include <QUrl>
#include <memory>

#include "forum/parsers/BBSTopicParser.h"

// What a topic list's loader needs from its screen: the pull-to-refresh
// loading state, the request base, what the user sees, and the list's
// hooks. TopicViewController answers it; tests answer it without widgets.
class TopicListLoaderDelegate
{
public:
    virtual ~TopicListLoaderDelegate() = default;

    // --- Loading state of the list base ---
    virtual bool isLoading() = 0;
    // Enters the loading state, which calls the loader's refresh().
    virtual void startLoading() = 0;
    virtual void stopLoading() = 0;
    virtual void updateLastRefresh() {}

    // --- Request base ---
    // The address made from the text as it stands; empty when it is not one.
    virtual QUrl requestURLFormat(const QString &text)
    {
        const QUrl url(text, QUrl::StrictMode);
        return url.isValid() ? url : QUrl();
    }
    // Marks the next request as one the user asked for.
    virtual void startUserReflushEvent() {}
    // Replaces the current request with one for the address; false when
    // none started.
    virtual bool startURLRequest(const QUrl &url) = 0;

    // --- What the user sees ---
    virtual void removeErrorPage() {}
    // The "refresh failed" tip.
    virtual void loadErrorPage() {}
    virtual void showStatusBarMessage(const QString &text) {}
    // A table reload on the next turn of the event loop (several asks in one
    // turn reload once).
    virtual void updateListView() {}
    // The channel bar from the sub-lists.
    virtual void loadSection() {}

    // --- Hooks of the list ---
    // A blank parser of the list's parser class.
    virtual std::unique_ptr<BBSTopicParser> newParser() = 0;
    // With each new parser before anything is read from it.
    virtual void initParser(BBSTopicParser *parser) {}
    // On a refresh answer, after the rows were emptied.
    virtual void willReloadItems() {}
    // Reads the page's sub-lists; the loader's buildSubTopics() is the
    // usual answer.
    virtual void doSupTopicParse(BBSTopicParser *parser) = 0;
    // With each parser after the rows were taken.
    virtual void doCustomParse(BBSTopicParser *parser) {}
    // Told whether the page yielded rows; the loader's saveIfRefreshed() is
    // the usual answer.
    virtual void downloadPaserDataState(bool yielded) = 0;
    // Rows a list takes from a page besides its threads (a group list's
    // boards, from doCustomParse): they count as rows the page yielded.
    virtual qsizetype pageCustomRowCount(BBSTopicParser *parser) { return 0; }
    // The rows the list holds besides its threads.
    virtual qsizetype customRowCount() { return 0; }
    // Whether a page row equal to a row already listed is dropped.
    virtual bool isFilterSameItem() { return false; }
    virtual bool needCacheTopic() { return false; }
    // The name part of the cache keys.
    virtual QString cacheTopicKey() { return QString(); }
    // Whether the rows are paired into double rows.
    virtual bool needDoubleCell() { return false; }
};
