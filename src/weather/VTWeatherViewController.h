#pragma once

#include "uikit/BaseModalViewController.h"
#include "weather/WeatherView.h"

#include <QLabel>
#include <QPushButton>

#include <QPointer>


// The modal weather screen: its own top bar (back, the city's name,
// refresh) over the weather view.
class VTWeatherViewController : public BaseModalViewController
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 44;

    explicit VTWeatherViewController(QObject *parent = nullptr);

    QWidget *navView() const { return mNavView; }
    QLabel *titleLable() const { return mTitleLable; }
    QPushButton *backButton() const { return mBackButton; }
    QPushButton *refreshButton() const { return mRefreshButton; }
    WeatherView *mWeatherView() const { return mWeatherViewValue; }

    // The refresh button: the current city downloads its weather again.
    void reflushWeather();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool lightStatusBar() const override { return true; }
    QColor statusBarBackgroundColor() const override { return QColor(114, 185, 227); }
    QSize popPreferredContentSize() const override { return QSize(320, 480); }

private:
    void layoutContent();
    void recolor();
    // The title: the current city's name.
    void showCityTitle();

    QPointer<QWidget> mNavView;
    QPointer<QLabel> mTitleLable;
    QPointer<QPushButton> mBackButton;
    QPointer<QPushButton> mRefreshButton;
    QPointer<WeatherView> mWeatherViewValue;
};
