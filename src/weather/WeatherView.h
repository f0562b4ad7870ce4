#pragma once

#include "weather/UCityInfo.h"
#include "weather/VTScrollViewDelegate.h"

#include <QMutex>
#include <QWidget>

class NLPageControl;
class QLabel;
class VTCustomScrollView;

// The content of the weather screen: the city, the current temperature,
// today's date with its lunar date, the current state, humidity, wind and
// the release time, and below them the six-day forecast on two swipeable
// pages (pages() of them, each made by pageViewForVTScrollView). Redraws on
// "update_weather_data".
class WeatherView : public QWidget, public VTScrollViewDelegate
{
    Q_OBJECT
public:
    explicit WeatherView(QWidget *parent = nullptr);
    ~WeatherView() override;

    QLabel *mCity = nullptr;
    QLabel *mTemptureNow = nullptr;
    QLabel *mToday = nullptr;
    QLabel *mWeather = nullptr;
    QLabel *mShidu = nullptr;
    QLabel *mWind = nullptr;
    QLabel *mLastupdate = nullptr;
    QLabel *mIcon = nullptr;
    VTCustomScrollView *mCSView = nullptr;
    NLPageControl *mPageControl = nullptr;

    UCityInfoPtr mCityInfo() const;
    // Replaces the record; the old one (when it is another) loses its
    // update delegate.
    void setMCityInfo(const UCityInfoPtr &city);

    void updateData();
    void updateDefaultCityWeatherInfo();
    virtual int pages() const { return 2; }
    void recolor();

    // VTScrollViewDelegate
    int pageCountsAtVTScrollView(VTCustomScrollView *view) override;
    QWidget *pageViewForVTScrollView(VTCustomScrollView *view) override;
    void VTScrollView_WillShowPage(VTCustomScrollView *view, QWidget *page, int index) override;
    void VTScrollView_DidShowPageForIndex(VTCustomScrollView *view, int index) override;

protected:
    // The page dots follow pages() from the first layout on.
    void resizeEvent(QResizeEvent *event) override;

private:
    mutable QMutex mLock;
    UCityInfoPtr mCityInfoValue;
};
