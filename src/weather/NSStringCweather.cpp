/*
 * Maps week-day numbers to Chinese names and back. Both name forms share one digit table, and
 * weekNumber reverses them by comparing with each generated name, so the two directions cannot
 * drift apart.
 */
#include "weather/NSStringCweather.h"

#include <array>

namespace NSStringCweather {

namespace {

constexpr std::array<const char16_t *, 7> kDigits = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};

} // namespace

QString stringCHWeekFromInt(int number)
{
    if (number < 1 || number > 7)
        return QStringLiteral("");
    return QStringLiteral("星期") + QString::fromUtf16(kDigits[number - 1]);
}

QString stringZHOUWeekFromInt(int number)
{
    if (number < 1 || number > 7)
        return QStringLiteral("");
    return QStringLiteral("周") + QString::fromUtf16(kDigits[number - 1]);
}

int weekNumber(const QString &self)
{
    for (int number = 1; number <= 7; ++number) {
        if (self == stringCHWeekFromInt(number) || self == stringZHOUWeekFromInt(number))
            return number;
    }
    return -1;
}

QString nextDayWeekCNString(const QString &self)
{
    const int number = weekNumber(self);
    if (number < 0)
        return QString();
    // Sunday wraps to Monday. A long name is accepted too, but the answer is short: "星期日" gives
    // "周一".
    return stringZHOUWeekFromInt(number == 7 ? 1 : number + 1);
}

} // namespace NSStringCweather
