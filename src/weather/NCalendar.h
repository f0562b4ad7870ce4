#pragma once

#include <QString>

// Gregorian to Chinese lunar dates, from a table of the lunar years that
// begin in 1901 to 2099.
class NCalendar
{
public:
    // "十月廿三": the lunar month's name, "月" and the day's name. A day of a
    // leap month is named like the month it repeats. "" for a date outside
    // the table (before the lunar new year of 1901, after 2099) or not a date.
    static QString nongForYear(int year, int month, int day);

    // The table's entry for a Gregorian year (0 outside 1901..2099).
    static quint32 yearEntry(int year);
};
