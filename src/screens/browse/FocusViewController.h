#pragma once

#include "screens/browse/TopicViewController.h"

// The focus (front page) list, a tab root: the service's front page in
// double rows, with the weather item and the write button.
class FocusViewController : public TopicViewController
{
    Q_OBJECT
public:
    static const QString kTitle;    // "岫原聚焦"
    static const QString kCacheKey; // "focus.shtml"
    static const QString kUrlRule;  // "/topic/focus/url"

    explicit FocusViewController(QObject *parent = nullptr);

    // The rule's address, else the root of the focus host.
    static QString focusURL();

    std::unique_ptr<BBSTopicParser> newParser() override;
    bool needDoubleCell() override { return true; }
    bool hasWeather() override;
    bool hasPostThread() override { return true; }
    bool needCacheTopic() override { return true; }
    QString cacheTopicKey() override { return kCacheKey; }
    QString navTitleViewText() override { return kTitle; }

    void viewDidLoad() override;
};
