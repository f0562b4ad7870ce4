#pragma once

#include "screens/browse/TopicViewController.h"

// The hot-thread list, a tab root: the forum's hot list page by page, with
// the weather item and the write button.
class HotViewController : public TopicViewController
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

    void viewDidLoad() override;
};
