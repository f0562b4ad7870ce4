/*
 * Converts a Gregorian date to the Chinese calendar through a pair of ICU calendars, one pair per
 * thread. The Gregorian calendar turns the date into an instant, and the Chinese one reads its
 * month and day from that instant. Both are set to UTC+8, so they agree on where a day begins.
 */
#include "LunarTableFromIcu.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

struct Calendars
{
    std::unique_ptr<icu::Calendar> chinese;
    std::unique_ptr<icu::GregorianCalendar> gregorian;
};

Calendars &calendars()
{
    // Kept per thread because each conversion changes the calendars' state.
    thread_local Calendars c = [] {
        Calendars made;
        UErrorCode status = U_ZERO_ERROR;
        // China's calendar is reckoned in China time.
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone("GMT+08:00"));
        made.chinese.reset(icu::Calendar::createInstance(zone->clone(), icu::Locale("zh_CN@calendar=chinese"), status));
        made.gregorian = std::make_unique<icu::GregorianCalendar>(zone->clone(), status);
        return made;
    }();
    return c;
}

} // namespace

IcuLunarDate icuLunarDate(const QDate &date)
{
    Calendars &c = calendars();
    if (!c.chinese || !c.gregorian || !date.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    c.gregorian->clear();
    // ICU months count from 0, hence the -1 here and the +1 below; noon keeps the instant well
    // inside the day.
    c.gregorian->set(date.year(), date.month() - 1, date.day(), 12, 0, 0);
    const UDate when = c.gregorian->getTime(status);
    c.chinese->setTime(when, status);
    IcuLunarDate lunar;
    lunar.month = c.chinese->get(UCAL_MONTH, status) + 1;
    lunar.day = c.chinese->get(UCAL_DATE, status);
    lunar.leap = c.chinese->get(UCAL_IS_LEAP_MONTH, status) != 0;
    lunar.valid = U_SUCCESS(status);
    return lunar;
}
