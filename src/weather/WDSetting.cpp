/*
 * Reads and writes the weather module's settings in the standard user defaults. Setters go through
 * store, while the getters for flags and numbers share flag and number, which decide what a
 * missing key means. City values pass through as plain QVariants, invalid when the key is absent.
 */
#include "weather/WDSetting.h"

#include "platform/UserDefaults.h"

namespace {

platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

} // namespace

void WDSetting::store(const QString &key, const QVariant &value)
{
    defaults().setValue(key, value);
    defaults().synchronize();
}

// Reading can also write: with writeBack, the first read of a missing key stores the default. On
// an empty store, getAutoUpdateFlag returns true and leaves true saved under "autoupdate".
bool WDSetting::flag(const QString &key, bool absent, bool writeBack)
{
    const QVariant value = defaults().value(key);
    if (!value.isValid()) {
        if (writeBack)
            store(key, absent);
        return absent;
    }
    return value.toBool();
}

int WDSetting::number(const QString &key)
{
    bool ok = false;
    // An invalid QVariant and a text such as "abc" both leave ok false, so the result is 0. A
    // caller cannot tell that from a stored 0.
    const int value = defaults().value(key).toInt(&ok);
    return ok ? value : 0;
}

bool WDSetting::getTempUnitFlag() { return flag(QStringLiteral("tempunit_is_c"), true, true); }
void WDSetting::setTempUnitFlag(bool celsius) { store(QStringLiteral("tempunit_is_c"), celsius); }
bool WDSetting::getAutoUpdateFlag() { return flag(QStringLiteral("autoupdate"), true, true); }
void WDSetting::setAutoUpdateFlag(bool on) { store(QStringLiteral("autoupdate"), on); }
int WDSetting::getDBUpdateVersion() { return number(QStringLiteral("_nimbral_db_version")); }
void WDSetting::setDBUpdateVersion(int version) { store(QStringLiteral("_nimbral_db_version"), version); }

// The prefix is added on reading and is not part of the stored text. Passing this result back to
// the setter would show the prefix twice.
QString WDSetting::getLastDownloadDataDateString()
{
    const QVariant value = defaults().value(QStringLiteral("LastDownloadDataDateString"));
    if (!value.isValid())
        return QStringLiteral("");
    return QStringLiteral("最后更新: %1").arg(value.toString());
}

void WDSetting::setLastDownloadDataDateString(const QString &text)
{
    store(QStringLiteral("LastDownloadDataDateString"), text);
}

QVariant WDSetting::getMainCity() { return defaults().value(QStringLiteral("mainCity")); }
void WDSetting::setMainCity(const QVariant &city) { store(QStringLiteral("mainCity"), city); }
QVariant WDSetting::getCityList() { return defaults().value(QStringLiteral("citylist")); }
void WDSetting::setCityList(const QVariant &list) { store(QStringLiteral("citylist"), list); }
QVariant WDSetting::getDefaultCityID() { return defaults().value(QStringLiteral("DefaultCity")); }
void WDSetting::setDefaultCityID(const QVariant &id) { store(QStringLiteral("DefaultCity"), id); }
// Unlike the other two flags, a missing key is not written back, so it stays absent until the
// setter runs.
bool WDSetting::getAutoUpdateLocationFlag() { return flag(QStringLiteral("autoupdate_location"), false, false); }
void WDSetting::setAutoUpdateLocationFlag(bool on) { store(QStringLiteral("autoupdate_location"), on); }
int WDSetting::getLastExitIndex() { return number(QStringLiteral("_Lastexit")); }
void WDSetting::setLastExitIndex(int index) { store(QStringLiteral("_Lastexit"), index); }
