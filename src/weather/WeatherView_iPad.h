#pragma once

#include "weather/WeatherView.h"

// The weather screen's content on tablets before system version 8: the six
// forecast days on a single page (CellPage_iPad).
class WeatherView_iPad : public WeatherView
{
    Q_OBJECT
public:
    explicit WeatherView_iPad(QWidget *parent = nullptr);

    int pages() const override { return 1; }
    QWidget *pageViewForVTScrollView(VTCustomScrollView *view) override;
};
