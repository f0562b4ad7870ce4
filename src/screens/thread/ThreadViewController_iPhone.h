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
    virtual bool haveWebReply() { return true; }
    std::unique_ptr<BBSContentParser> newContentParser() override;

protected:
    ThreadViewController *newThreadScreen() const override;
};
