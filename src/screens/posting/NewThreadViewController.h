#pragma once

#include "screens/posting/PostTitleCell.h"
#include "screens/posting/ReplyTextViewController.h"

#include <QPointer>
#include <QString>

class PostNewThreadProtocal;

// The native form that starts a thread: the reply form with a title field
// in its first row, sent through the posting sequence with the application
// delegate's side as its new-thread delegate. Title, text and pictures are
// kept as a draft. No screen of this edition opens it (threads are started
// on the service's compose page); the edition's form is
// DKNewThreadViewController.
class NewThreadViewController : public ReplyTextViewController
{
    Q_OBJECT
public:
    explicit NewThreadViewController(QObject *parent = nullptr);
    ~NewThreadViewController() override;

    // The new-thread delegate runs the login, upload, request and result
    // steps; the reply delegate (setDelegate) is asked for verify codes.
    PostNewThreadProtocal *mPostDelegate() const { return mPostDelegateRef; }
    void setMPostDelegate(PostNewThreadProtocal *delegate);

    // What the title field shows; before the row is made, the stored title.
    QString postTitle() const override;
    void setPostTitle(const QString &title) override;
    // The title row, once made.
    PostTitleCell *postTitleTextCellFromTableView() const { return mTitleCell; }

    int trackerType() const override { return 1; }
    bool userRowsFold() const override { return false; }
    bool cacheTitle() const override { return true; }
    // The bar's buttons wait while the title has the keyboard: what they
    // add goes into the text.
    bool titleCellFirstResponder() const override;

    // Whether the form must fetch its board list first (reloadTopicList,
    // 0.1 s after loading).
    virtual bool needReloadTopicList() { return false; }
    virtual void reloadTopicList() {}

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

protected:
    QString customTitle() const override { return QStringLiteral("发表新帖"); }
    QString sendButtonImageName() const override;
    platform::TableViewCell *titleCell(platform::TableView *tableView) override;
    bool readyToSend(const QString &text) override;
    void notifyCancel() override;

private:
    PostNewThreadProtocal *mPostDelegateRef = nullptr;
    QPointer<PostTitleCell> mTitleCell;
};
