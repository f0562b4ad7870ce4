#pragma once

#include "weather/CellPage.h"

// The forecast page of the older tablet weather view: six day slots, today
// and the five days after it, whatever the page's index.
class CellPage_iPad : public CellPage
{
    Q_OBJECT
public:
    static constexpr int kPadSlots = 6;

    explicit CellPage_iPad(QWidget *parent = nullptr);

protected:
    int firstDayFromToday() const override { return 0; }
};
