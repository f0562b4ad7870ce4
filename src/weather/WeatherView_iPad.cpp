/*
 * Swaps in the tablet page; filling and recolouring it stay with the base class.
 */
#include "weather/WeatherView_iPad.h"

#include "weather/CellPage_iPad.h"

WeatherView_iPad::WeatherView_iPad(QWidget *parent) : WeatherView(parent)
{
    setObjectName(QStringLiteral("WeatherView_iPad"));
}

QWidget *WeatherView_iPad::pageViewForVTScrollView(VTCustomScrollView *)
{
    return new CellPage_iPad;
}
