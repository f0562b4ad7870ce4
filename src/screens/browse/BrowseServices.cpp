/*
 * Keeps each hook in a static local made on first use and returns it by reference, so setting and
 * reading reach the same object whatever the start-up order.
 */
#include "screens/browse/BrowseServices.h"

#include "forum/model/BBSItem.h"
#include "screens/browse/TopicNativeAd.h"
#include "screens/thread/ThreadViewController.h"

BrowseServices::ThreadScreenFactory &BrowseServices::threadScreen()
{
    static ThreadScreenFactory factory;
    return factory;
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
    // An unset std::function tests false. The hook is read on every call, so a factory set later
    // serves the next screen.
    if (threadScreen())
        return threadScreen()(item);
    return ThreadViewController::create(item);
}
