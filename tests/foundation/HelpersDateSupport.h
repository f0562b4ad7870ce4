#pragma once

#include "support/TestSupport.h"

#include <QLocale>
#include <ctime>

namespace helperstest {

// Moves the device to another time zone and locale for its lifetime.
class ScopedZone
{
public:
    explicit ScopedZone(const char *tz, const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
        : mEnv("TZ", tz), mLocale(QLocale())
    {
        ::tzset();
        QLocale::setDefault(locale);
    }
    ~ScopedZone() { QLocale::setDefault(mLocale); }
    ScopedZone(const ScopedZone &) = delete;
    ScopedZone &operator=(const ScopedZone &) = delete;

private:
    struct Refresh
    {
        ~Refresh() { ::tzset(); }
    };
    Refresh mRefresh; // first member, so it runs last: after the old TZ is back
    test::ScopedEnv mEnv;
    QLocale mLocale;
};

} // namespace helperstest
