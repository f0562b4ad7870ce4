#pragma once

#include <QDate>

// The Chinese calendar's month and day of a Gregorian date, read from ICU
// (the reference the shipped lunar table is made from and checked against).
struct IcuLunarDate
{
    int month = 0;       // 1..12
    int day = 0;         // 1..30
    bool leap = false;   // a leap month repeating `month`
    bool valid = false;
};

IcuLunarDate icuLunarDate(const QDate &date);
