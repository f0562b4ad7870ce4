#include "app/WeatherPlacement.h"

#include "screens/browse/BrowseServices.h"
#include "screens/browse/TopicViewController.h"
#include "weather/VTWeatherViewController.h"
#include "weather/WeatherBarBtn.h"

#include <QPointer>

namespace WeatherPlacement {

void install()
{
    BrowseServices::weatherItem() = [](TopicViewController *screen) -> platform::BarButtonItem * {
        QPointer<TopicViewController> list(screen);
        return new WeatherBarBtn([list](WeatherBarBtn *) {
            if (list)
                list->gotoWeatherController();
        });
    };
    BrowseServices::weatherItemUpdate() = [](platform::BarButtonItem *item) {
        if (auto *weather = qobject_cast<WeatherBarBtn *>(item))
            weather->update();
    };
    BrowseServices::weatherScreen() = []() -> platform::ViewController * { return new VTWeatherViewController; };
}

} // namespace WeatherPlacement
