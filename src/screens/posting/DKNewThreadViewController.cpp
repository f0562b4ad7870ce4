#include "screens/posting/DKNewThreadViewController.h"

#include "forum/model/BBSTopic.h"
#include "foundation/IcuRegex.h"
#include "platform/ui/NavigationController.h"
#include "screens/posting/AreaSelectControllerEx.h"
#include "screens/posting/bbsOwnerAndTopicCell.h"

DKNewThreadViewController::DKNewThreadViewController(QObject *parent) : BBSNewThreadViewController(parent) {}

DKNewThreadViewController::~DKNewThreadViewController() = default;

void DKNewThreadViewController::viewDidLoad()
{
    if (mSelectAreaStr.isEmpty()) {
        mSelectAreaStr = QStringLiteral("free");
        mSelectDesc = QStringLiteral("娱乐八卦");
        mTopicType = 0;
    }
    BBSNewThreadViewController::viewDidLoad();
}

OwnerAndTopicCell *DKNewThreadViewController::makeOwnerCell() const
{
    return new bbsOwnerAndTopicCell;
}

void DKNewThreadViewController::selectAreaViewController()
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *picker = new AreaSelectControllerEx;
    picker->setTopicSelectDelegate(this);
    navigation->pushViewController(picker, true);
}

void DKNewThreadViewController::didTopicSelected(const BBSTopicPtr &topic)
{
    if (!topic)
        return;
    // The button names the board the thread goes to: a board whose link
    // names no board id leaves the one chosen before.
    parseInnerContent(topic);
    updateButtons();
}

bool DKNewThreadViewController::parseInnerContent(const BBSTopicPtr &topic)
{
    static const IcuRegex boardPattern(QStringLiteral("list-([^/\\s]+)-"));
    const QString id = topic ? boardPattern.capture(topic->link(), 1) : QString();
    if (id.isEmpty())
        return false;
    mSelectAreaStr = id;
    mSelectDesc = topic->name();
    return true;
}
