/*
 * Finds a lunar date by walking the months of a packed table entry. nongForYear picks the lunar
 * year, counts the days since its new year, and subtracts month lengths until the rest falls
 * inside a month. The helpers above it unpack the entry's bits, and an entry of 0 stands for a
 * year outside the table.
 */
#include "weather/NCalendar.h"

#include <QDate>

#include <array>

namespace {

constexpr int kFirstYear = 1901;
constexpr std::array<quint32, 199> kLunarYears = {
#include "weather/NCalendarTable.inc"
};
// One entry per year, 2099 - 1901 + 1 = 199; a missing or extra one would shift the years after
// it.
static_assert(kLunarYears.size() == 2099 - kFirstYear + 1);

constexpr std::array<const char16_t *, 12> kMonthNames = {u"正", u"二", u"三", u"四", u"五", u"六",
                                                           u"七", u"八", u"九", u"十", u"十一", u"腊"};
constexpr std::array<const char16_t *, 30> kDayNames = {
    u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
    u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十",
    u"廿一", u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十"};

QDate newYearOf(quint32 entry, int year)
{
    return QDate(year, int((entry >> 5) & 0x3), int(entry & 0x1F));
}

// Months of a lunar year in order: (number, days); a leap month repeats the
// number of the month before it.
int monthCount(quint32 entry)
{
    return ((entry >> 20) & 0xF) ? 13 : 12;
}

int monthLength(quint32 entry, int index)
{
    // Month 0 is bit 19 and a thirteenth month is bit 7, just above the new year's date bits.
    return (entry >> (19 - index)) & 1 ? 30 : 29;
}

int monthNumber(quint32 entry, int index)
{
    // With leap 6, indexes 5, 6 and 7 give months 6, 6 and 7.
    const int leap = int((entry >> 20) & 0xF);
    if (leap == 0 || index < leap)
        return index + 1;
    return index; // the leap month (index == leap) and those after it
}

QString text(int month, int day)
{
    return QString::fromUtf16(kMonthNames[month - 1]) + QStringLiteral("月") + QString::fromUtf16(kDayNames[day - 1]);
}

} // namespace

quint32 NCalendar::yearEntry(int year)
{
    if (year < kFirstYear || year >= kFirstYear + int(kLunarYears.size()))
        return 0;
    return kLunarYears[year - kFirstYear];
}

QString NCalendar::nongForYear(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return QStringLiteral("");
    int lunarYear = year;
    quint32 entry = yearEntry(lunarYear);
    if (!entry)
        return QStringLiteral("");
    // Days before the lunar new year belong to the lunar year that began in the previous Gregorian
    // year.
    if (date < newYearOf(entry, lunarYear)) {
        entry = yearEntry(--lunarYear);
        if (!entry)
            return QStringLiteral("");
    }
    qint64 offset = newYearOf(entry, lunarYear).daysTo(date);
    const int months = monthCount(entry);
    for (int index = 0; index < months; ++index) {
        const int length = monthLength(entry, index);
        // Offset 35 with a first month of 30 days leaves 5 in the second month, which is day 6:
        // "二月初六".
        if (offset < length)
            return text(monthNumber(entry, index), int(offset) + 1);
        offset -= length;
    }
    // Past the last month of the table's final year.
    return QStringLiteral("");
}
