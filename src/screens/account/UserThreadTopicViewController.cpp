#include "screens/account/UserThreadTopicViewController.h"

#include "forum/model/BBSAuthor.h"
#include "screens/account/UserListParser.h"
#include "forum/parsers/BBSTopicParser.h"
#include "platform/ui/NavigationController.h"
#include "screens/browse/TopicListLoader.h"
#include "uikit/NLBaseAlert.h"

#include <QRegularExpression>

const QString UserThreadTopicViewController::kBadPosterText = QStringLiteral("用户编号有误，无法查看此用户");

UserThreadTopicViewController::UserThreadTopicViewController(QObject *parent) : TopicViewController(parent) {}

UserThreadTopicViewController::~UserThreadTopicViewController() = default;

QStringList UserThreadTopicViewController::channels() const
{
    return mAuthor ? mAuthor->getThreadChannel() : QStringList();
}

QString UserThreadTopicViewController::requestForTab(int index) const
{
    return mAuthor ? mAuthor->getThreadRequest(index) : QString();
}

QString UserThreadTopicViewController::parserClassForTab(int index) const
{
    return mAuthor ? mAuthor->getThreadParserClass(index) : QString();
}

bool UserThreadTopicViewController::hasValidPosterId() const
{
    if (!mAuthor)
        return false;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString id = mAuthor->author_id();
    return id.isEmpty() || digits.match(id).hasMatch();
}

QStringList UserThreadTopicViewController::getSectionArray()
{
    return channels();
}

std::unique_ptr<BBSTopicParser> UserThreadTopicViewController::newParser()
{
    return UserListParser::create(parserClassForTab(mSelectIndex));
}

void UserThreadTopicViewController::didSelecteChannel(ChannelView *, int index)
{
    mSelectIndex = index;
    refreshUserData();
}

void UserThreadTopicViewController::refreshUserData()
{
    switchToList(hasValidPosterId() ? requestForTab(mSelectIndex) : QString(), kRefreshDelayMs);
}

void UserThreadTopicViewController::refresh()
{
    if (!hasValidPosterId()) {
        // Nothing is asked of the service for an id that is not one.
        NLBaseAlert::ShowTipMessage(kBadPosterText);
        stopLoading();
        return;
    }
    TopicViewController::refresh();
}

void UserThreadTopicViewController::viewDidLoad()
{
    setTopicURL(hasValidPosterId() ? requestForTab(mSelectIndex) : QString());
    TopicViewController::viewDidLoad();
}
