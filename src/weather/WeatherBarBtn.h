#pragma once

#include "platform/ui/BarButtonItem.h"
#include "weather/WeatherTitleView.h"
#include "weather/WeatherTitleViewTapProtocol.h"

#include <QPointer>

#include <functional>


// The bar item that shows the weather item and turns a tap into its action
// (the list opens the weather screen).
class WeatherBarBtn : public platform::BarButtonItem, public WeatherTitleViewTapProtocol
{
    Q_OBJECT
public:
    using Action = std::function<void(WeatherBarBtn *item)>;

    explicit WeatherBarBtn(Action action, QObject *parent = nullptr);

    WeatherTitleView *weatheItemView() const { return mView; }
    // Redraws the view from the current weather city.
    void update();

    void WeatherTitleViewDidTap() override;

private:
    QPointer<WeatherTitleView> mView;
    Action mWeatherAction;
};
