/*
 * Supplies the temperature signs and the conversions between Celsius and Fahrenheit, all static
 * and without state.
 */
#pragma once

#include <QString>

// Temperature signs and conversions of the weather module.
class CWUnit
{
public:
    static QString CWStringTransfer() { return QStringLiteral("~"); }
    static QString CWStringCUnit() { return QStringLiteral("℃"); }
    static QString CWStringFUnit() { return QStringLiteral("℉"); }
    static QString duFlag() { return QStringLiteral("°"); }
    static QString CWTOString() { return CWStringTransfer(); }
    static QString CWCUnit() { return CWStringCUnit(); }
    static QString CWFUnit() { return CWStringFUnit(); }

    // Celsius × 1.8 + 32, and back.
    static float C2F(float celsius) { return celsius * 1.8f + 32.0f; }
    // Undoes C2F(): 77 gives 45 × 5 / 9 = 25. The float operands keep the division from
    // truncating.
    static float F2C(float fahrenheit) { return (fahrenheit - 32.0f) * 5.0f / 9.0f; }
};
