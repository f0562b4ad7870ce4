#pragma once

#include "screens/thread/ThreadViewController.h"

// This edition's thread screen: the forum's own content parser, the report
// link on every floor, and the mobile-site notes hidden.
class ThreadViewController_iPhone : public ThreadViewController
{
    Q_OBJECT
public:
    explicit ThreadViewController_iPhone(QObject *parent = nullptr);
    ~ThreadViewController_iPhone() override;

    QString customCss() override { return QStringLiteral(".fromwap {display:none;}"); }
    bool canCustomReport() override { return true; }
    // Replies are written on the service's own reply page.
    bool haveWebReply() override { return true; }
    BBSAuthorPtr newAuthor() override;
    // The quote of the floor (HTML-escaped).
    QString doCustomReply(const BBSPostPtr &floor) override;
    // Bookmarks the thread on the service when logged in; no message.
    bool customFavoryThread(const BBSItemPtr &item) override;
    std::unique_ptr<BBSContentParser> newContentParser() override;

protected:
    ThreadViewController *newThreadScreen() const override;
};
