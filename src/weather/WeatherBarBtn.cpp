/*
 * Wraps a weather title view as a bar item: it registers itself as the view's tap delegate and
 * passes taps to the stored action.
 */
#include "weather/WeatherBarBtn.h"

#include "weather/WeatherTitleView.h"

WeatherBarBtn::WeatherBarBtn(Action action, QObject *parent)
    : platform::BarButtonItem(new WeatherTitleView, parent), mWeatherAction(std::move(action))
{
    setObjectName(QStringLiteral("WeatherBarBtn"));
    mView = qobject_cast<WeatherTitleView *>(customView());
    if (mView)
        mView->mTapDelegate = this;
}

void WeatherBarBtn::update()
{
    if (mView)
        mView->updateDefaultCityWeatherInfo();
}

void WeatherBarBtn::WeatherTitleViewDidTap()
{
    if (!mWeatherAction)
        return;
    // The action may close the list that holds this item.
    QPointer<WeatherBarBtn> guard(this);
    // Running a copy keeps the function object alive even if the action deletes this item and its
    // member.
    const Action action = mWeatherAction;
    action(this);
}
