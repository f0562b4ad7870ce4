/*
 * Installs the weather hooks of the topic lists, calls them as a list would and checks the types
 * of what they make. The hooks are shared by the process, so install() comes first and the test
 * empties them at the end.
 */
#include "app/WeatherPlacement.h"
#include "screens/browse/BrowseServices.h"
#include "weather/VTWeatherViewController.h"
#include "weather/WeatherBarBtn.h"

#include <gtest/gtest.h>

#include <memory>

// The topic lists place the weather module's own item and screen.
TEST(WeatherPlacementTest, ListsPlaceTheModulesItemAndScreen)
{
    WeatherPlacement::install();
    ASSERT_TRUE(BrowseServices::weatherItem());
    // The caller owns what the hook makes.
    std::unique_ptr<platform::BarButtonItem> item(BrowseServices::weatherItem()(nullptr));
    auto *weather = qobject_cast<WeatherBarBtn *>(item.get());
    ASSERT_TRUE(weather);
    ASSERT_TRUE(weather->weatheItemView());
    BrowseServices::weatherItemUpdate()(item.get());
    // A tap without its list does nothing.
    weather->WeatherTitleViewDidTap();
    std::unique_ptr<platform::ViewController> screen(BrowseServices::weatherScreen()());
    EXPECT_TRUE(qobject_cast<VTWeatherViewController *>(screen.get()));
    BrowseServices::weatherItem() = nullptr;
    BrowseServices::weatherItemUpdate() = nullptr;
    BrowseServices::weatherScreen() = nullptr;
}
