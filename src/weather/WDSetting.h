#pragma once

#include <QString>
#include <QVariant>

// The weather module's user-defaults keys. Every setter writes and
// synchronises at once.
class WDSetting
{
public:
    // "tempunit_is_c": YES shows Celsius; YES (written back) when absent.
    static bool getTempUnitFlag();
    static void setTempUnitFlag(bool celsius);
    // "autoupdate": YES (written back) when absent.
    static bool getAutoUpdateFlag();
    static void setAutoUpdateFlag(bool on);
    // "_nimbral_db_version": 0 when absent or not a number.
    static int getDBUpdateVersion();
    static void setDBUpdateVersion(int version);
    // "LastDownloadDataDateString": "最后更新: <text>", or "" when absent.
    static QString getLastDownloadDataDateString();
    static void setLastDownloadDataDateString(const QString &text);
    static QVariant getMainCity();
    static void setMainCity(const QVariant &city);
    static QVariant getCityList();
    static void setCityList(const QVariant &list);
    static QVariant getDefaultCityID();
    static void setDefaultCityID(const QVariant &id);
    // "autoupdate_location": NO when absent.
    static bool getAutoUpdateLocationFlag();
    static void setAutoUpdateLocationFlag(bool on);
    // "_Lastexit": 0 when absent or not a number.
    static int getLastExitIndex();
    static void setLastExitIndex(int index);

private:
    static void store(const QString &key, const QVariant &value);
    static bool flag(const QString &key, bool absent, bool writeBack);
    static int number(const QString &key);
};
