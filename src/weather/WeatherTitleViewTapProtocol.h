#pragma once

// Told when the weather item is tapped.
class WeatherTitleViewTapProtocol
{
public:
    virtual ~WeatherTitleViewTapProtocol() = default;
    virtual void WeatherTitleViewDidTap() {}
};
