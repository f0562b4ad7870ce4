#include "screens/posting/AreaSelectControllerEx.h"

#include "platform/ui/NavigationController.h"
#include "screens/posting/TopicSelectDelegate.h"

AreaSelectControllerEx::AreaSelectControllerEx(QObject *parent) : ListViewController_iPhone(parent) {}

AreaSelectControllerEx::~AreaSelectControllerEx() = default;

void AreaSelectControllerEx::didSelectTopic(const BBSTopicPtr &topic)
{
    TopicSelectDelegate *delegate = mTopicSelectDelegate;
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    if (delegate)
        delegate->didTopicSelected(topic);
}
