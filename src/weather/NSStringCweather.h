#pragma once

#include <QString>

// Weather texts: signs, week-day names and the next week-day.
namespace NSStringCweather {

inline QString TransforFlag() { return QStringLiteral("~"); }
inline QString TempFlag() { return QStringLiteral("℃"); }
inline QString TempfFlag() { return QStringLiteral("℉"); }
inline QString zhuang() { return QStringLiteral("转"); }
inline QString feng() { return QStringLiteral("风"); }
inline QString ji() { return QStringLiteral("级"); }
inline QString FWeiFeng() { return QStringLiteral("微风"); }
inline QString FLxiaoYu3Ji() { return QStringLiteral("小于3级"); }
inline QString FXNoPower() { return QStringLiteral("无持续风向"); }

// 1 Monday ... 7 Sunday; any other number gives "".
QString stringCHWeekFromInt(int number);  // "星期一"
QString stringZHOUWeekFromInt(int number); // "周一"
// 1..7 for a long or short week-day name, -1 for any other text.
int weekNumber(const QString &self);
// The short name of the following day; null for a text that is not a
// week-day name.
QString nextDayWeekCNString(const QString &self);

} // namespace NSStringCweather
