#pragma once

#include "screens/account/UserThreadTopicViewController.h"

#include <QObject>

namespace platform {
struct Notification;
}

// The message pane of the user centre: the reader's message lists, one tab
// each, in message rows that open nothing.
class UserMsgViewController : public UserThreadTopicViewController
{
    Q_OBJECT

public:
    explicit UserMsgViewController(QObject *parent = nullptr);
    ~UserMsgViewController() override;

    void deleteMessageNotification(const platform::Notification &notification) {}
    void willPresendThreadWithItem(const BBSItemPtr &item) override {}
    QString itemCellIdentifier() override;
    platform::TableViewCell *newItemCell() override;
    void addObservers() override;
    void removeObservers() override;

protected:
    QStringList channels() const override;
    QString requestForTab(int index) const override;
    QString parserClassForTab(int index) const override;

private:
    QObject mObserver;
};
