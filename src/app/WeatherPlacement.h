#pragma once

// Places the weather module in the topic lists: their weather item is the
// module's WeatherBarBtn (a tap opens the list's weather screen) and the
// weather screen is VTWeatherViewController.
namespace WeatherPlacement {

void install();

} // namespace WeatherPlacement
