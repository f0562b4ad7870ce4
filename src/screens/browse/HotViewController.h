#pragma once

#include "screens/search/SearchTopicViewController.h"

// The hot-thread list, a tab root: the forum's hot list page by page, with
// the weather item, the write button and the site search.
class HotViewController : public SearchTopicViewController
{
    Q_OBJECT
public:
    static const QString kDefaultTitle; // "岫原热帖"
    static const QString kCacheKey;     // "hotArticle.jsp"
    static const QString kUrlRule;      // "/topic/hot/url"
    static const QString kNameRule;     // "/topic/hot/name"

    explicit HotViewController(QObject *parent = nullptr);

    // The rule's address, else the forum host's "/hotArticle.jsp".
    static QString hotURL();
    // The rule's name, else "岫原热帖".
    static QString hotTitle();

    std::unique_ptr<BBSTopicParser> newParser() override;
    bool hasWeather() override;
    bool hasPostThread() override { return true; }
    bool needCacheTopic() override { return true; }
    QString cacheTopicKey() override { return kCacheKey; }
    QString navTitleViewText() override { return hotTitle(); }

    std::unique_ptr<BBSSearchParser> searchParserClass() override;
    // The stored scopes; the three default scopes when fewer than 3 were
    // stored.
    void loadCacheScopes() override;
    // Full text, title and author, on the search host (new scopes for
    // setScopes(), which takes them).
    static QList<SPScope *> defaultScopes();

    void viewDidLoad() override;
};
