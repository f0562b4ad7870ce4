#pragma once

#include <QString>
#include <QVariant>

// Comparing and formatting numbers held in QVariants. Comparisons of values
// that don't order (non-numbers, NaN) answer false.
namespace NSNumberCTEX {

bool isLessThan(const QVariant &number, const QVariant &other);
bool isLessThanOrEqualTo(const QVariant &number, const QVariant &other);
bool isGreaterThan(const QVariant &number, const QVariant &other);
bool isGreaterThanOrEqualTo(const QVariant &number, const QVariant &other);

// The number in the current locale's decimal style, rounding half up, with
// `secondaryGroupingSize` as the size of the groups after the first
// ("12,34,567" with 2).
QString stringOfDecimalCount(const QVariant &number, int secondaryGroupingSize);

} // namespace NSNumberCTEX
