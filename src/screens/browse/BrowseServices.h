#pragma once

#include "forum/model/BBSModel.h"

#include <functional>
#include <memory>

class TopicNativeAd;
class TopicViewController;

namespace platform {
class BarButtonItem;
class ViewController;
}

// Where the modules beside the browsing screens plug in: the thread screen,
// the weather item and screen, and the native ad row. Each is empty until
// its module sets it; an empty one switches its part of the lists off (no
// weather item, no ad row) except the thread screen, which is this
// edition's thread screen unless a factory is set.
//
// Main thread only; set at start-up.
class BrowseServices
{
public:
    // A new thread screen for the item; the list pushes it.
    using ThreadScreenFactory = std::function<platform::ViewController *(const BBSItemPtr &item)>;
    // The weather item of a list's bar, made once per screen, and its
    // refresh each time the list asks for it.
    using WeatherItemFactory = std::function<platform::BarButtonItem *(TopicViewController *screen)>;
    using WeatherItemUpdate = std::function<void(platform::BarButtonItem *item)>;
    // The weather screen a tap on the weather item presents.
    using WeatherScreenFactory = std::function<platform::ViewController *()>;
    // The native ad row of a list, one per screen.
    using NativeAdFactory = std::function<std::unique_ptr<TopicNativeAd>()>;

    static ThreadScreenFactory &threadScreen();
    static WeatherItemFactory &weatherItem();
    static WeatherItemUpdate &weatherItemUpdate();
    static WeatherScreenFactory &weatherScreen();
    static NativeAdFactory &nativeAd();

    // The thread screen for an item: the factory's, else this edition's
    // thread screen with the item set.
    static platform::ViewController *makeThreadScreen(const BBSItemPtr &item);
};
