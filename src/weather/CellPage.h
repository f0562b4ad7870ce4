#pragma once

#include "weather/UCityInfo.h"

#include <QList>
#include <QWidget>

class QLabel;

// A forecast page of the weather screen: three day slots (page 0 from
// today, page 1 the three days after), each with date, icon, state, wind
// and the two temperatures.
class CellPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlots = 3;

    struct Slot
    {
        QLabel *mDay = nullptr;
        QLabel *mIcon = nullptr;
        QLabel *mWeather = nullptr;
        QLabel *mFeng = nullptr;
        QLabel *mH = nullptr;
        QLabel *mL = nullptr;
    };

    explicit CellPage(QWidget *parent = nullptr);

    int index() const;
    void setIndex(int index);
    const QList<Slot> &slots() const { return mSlots; }

    // Fills the slots from a city record; a null record empties them.
    void updateWeatherInfo(const UCityInfoPtr &city);
    void reSet();
    void recolor();

protected:
    // A page of `slotCount` day slots side by side.
    CellPage(int slotCount, QWidget *parent);
    // The forecast index of the first slot, counted from today's: page 0
    // starts today, page 1 three days later.
    virtual int firstDayFromToday() const { return index() != 0 ? kSlots : 0; }

private:
    QList<Slot> mSlots;
};
