#include "screens/browse/BrowseServices.h"

#include "forum/model/BBSItem.h"
#include "screens/browse/TopicNativeAd.h"
#include "uikit/BaseModalViewController.h"

#include <QWidget>

BrowseServices::ThreadScreenFactory &BrowseServices::threadScreen()
{
    static ThreadScreenFactory factory;
    return factory;
}

BrowseServices::PostNewThread &BrowseServices::postNewThread()
{
    static PostNewThread action;
    return action;
}

BrowseServices::WeatherItemFactory &BrowseServices::weatherItem()
{
    static WeatherItemFactory factory;
    return factory;
}

BrowseServices::WeatherItemUpdate &BrowseServices::weatherItemUpdate()
{
    static WeatherItemUpdate update;
    return update;
}

BrowseServices::WeatherScreenFactory &BrowseServices::weatherScreen()
{
    static WeatherScreenFactory factory;
    return factory;
}

BrowseServices::NativeAdFactory &BrowseServices::nativeAd()
{
    static NativeAdFactory factory;
    return factory;
}

platform::ViewController *BrowseServices::makeThreadScreen(const BBSItemPtr &item)
{
    if (threadScreen())
        return threadScreen()(item);
    auto *screen = new BaseModalViewController;
    screen->setTitle(item ? item->title() : QString());
    return screen;
}
