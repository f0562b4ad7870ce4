#include "shell/ads/AppUtils.h"

#include "platform/UserDefaults.h"

AppUtils *AppUtils::sharedAppUtils()
{
    static AppUtils *instance = new AppUtils();
    return instance;
}

void AppUtils::ShowRatingInfo(const QString &appID)
{
    if (appID.isEmpty())
        return;
    m_appID = appID;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults.value(QLatin1String(kRatedKey)).toBool())
        return;
    const int starts = defaults.value(QLatin1String(kStartupKey)).toInt();
    defaults.setValue(QLatin1String(kStartupKey), starts + 1);
    defaults.synchronize();
}
