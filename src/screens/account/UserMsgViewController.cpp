#include "screens/account/UserMsgViewController.h"

#include "forum/model/BBSAuthor.h"
#include "forum/session/dravikBBSUser.h"
#include "platform/NotificationCenter.h"
#include "screens/account/MsgItemCell.h"

UserMsgViewController::UserMsgViewController(QObject *parent) : UserThreadTopicViewController(parent) {}

UserMsgViewController::~UserMsgViewController()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(&mObserver);
}

QStringList UserMsgViewController::channels() const
{
    return author() ? author()->getMessageChannel() : QStringList();
}

QString UserMsgViewController::requestForTab(int index) const
{
    return author() ? author()->getMessageRequest(index) : QString();
}

QString UserMsgViewController::parserClassForTab(int index) const
{
    return author() ? author()->getMessageParserClass(index) : QString();
}

QString UserMsgViewController::itemCellIdentifier()
{
    return MsgItemCell::kReuseIdentifier;
}

platform::TableViewCell *UserMsgViewController::newItemCell()
{
    return new MsgItemCell;
}

void UserMsgViewController::addObservers()
{
    UserThreadTopicViewController::addObservers();
    platform::NotificationCenter::defaultCenter()->addObserver(
        &mObserver, dravikBBSUser::kDeleteMessageNotification,
        [this](const platform::Notification &n) { deleteMessageNotification(n); });
}

void UserMsgViewController::removeObservers()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(&mObserver);
    UserThreadTopicViewController::removeObservers();
}
