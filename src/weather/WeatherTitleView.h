#pragma once

#include <QWidget>

class QLabel;
class WeatherTitleViewTapProtocol;
namespace platform {
struct Notification;
}

// The small weather display of the topic lists' bar: today's icon, the
// weather city's name and today's temperature. Redraws on
// "update_weather_data" and recolours on night-mode changes; a single tap
// (0.2 s after it, so a double tap counts once) tells the tap delegate.
class WeatherTitleView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTapDelayMs = 200;

    explicit WeatherTitleView(QWidget *parent = nullptr);
    ~WeatherTitleView() override;

    QLabel *mImageView = nullptr;
    QLabel *mCityName = nullptr;
    QLabel *mCityWeather = nullptr;
    WeatherTitleViewTapProtocol *mTapDelegate = nullptr; // not owned

    // Redraws from the current weather city.
    void updateDefaultCityWeatherInfo();
    void updateBackgroud();
    void tapEvent();

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int mTapCount = 0;
};
