#include "shell/DefaultShellServices.h"

#include "forum/model/Favories.h"
#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "forum/rules/BBSParserCenter.h"
#include "forum/session/BBSLoginCenter.h"
#include "foundation/Utility.h"
#include "foundation/net/DownloadImage.h"
#include "foundation/net/VTNetWorkMode.h"
#include "shell/ads/AdCenter.h"
#include "shell/ads/AppPromptCenter.h"
#include "shell/ads/AppUtils.h"
#include "weather/CalWeather.h"

void DefaultShellServices::weatherInitData()
{
    CalWeather::sharedCalWeather()->InitWeatherData();
}

void DefaultShellServices::weatherSetOpenGPS(bool open)
{
    CalWeather::sharedCalWeather()->setIsOpenGPS(open);
}

void DefaultShellServices::weatherWillStart()
{
    CalWeather::sharedCalWeather()->willStart();
}

void DefaultShellServices::weatherWillExit()
{
    CalWeather::sharedCalWeather()->willExit();
}

void DefaultShellServices::weatherRelease()
{
    CalWeather::sharedCalWeather()->ReleaseWeatherData();
}

void DefaultShellServices::weatherUpdateAllCities()
{
    CalWeather::sharedCalWeather()->updateAllCityWeather();
}

void DefaultShellServices::networkRegister()
{
    VTNetWorkMode::defaultCenter()->registerForNetworkReachabilityNotifications();
}

void DefaultShellServices::networkUnsubscribe()
{
    VTNetWorkMode::defaultCenter()->unsubscribeFromNetworkReachabilityNotifications();
}

void DefaultShellServices::networkSetDelegate(VTNetWorkChangeDelegate *delegate)
{
    VTNetWorkMode::defaultCenter()->setNwDelegate(delegate);
}

bool DefaultShellServices::networkReachable()
{
    return VTNetWorkMode::defaultCenter()->isNetworkReachable();
}

bool DefaultShellServices::networkReachableViaWWAN()
{
    return VTNetWorkMode::defaultCenter()->isNetworkReachableViaWWAN();
}

bool DefaultShellServices::networkReachableViaWIFI()
{
    return VTNetWorkMode::defaultCenter()->isNetworkReachableViaWIFI();
}

bool DefaultShellServices::networkReachableProbeHost()
{
    return VTNetWorkMode::defaultCenter()->isNetworkReachableApple();
}

void DefaultShellServices::downloadsSetDelegate(DownloadImageDelegate *delegate)
{
    if (DownloadImage *center = DownloadImage::defaultCenter())
        center->setMDelegate(delegate);
}

void DefaultShellServices::downloadsExistClear()
{
    DownloadImage::ExistClear();
}

void DefaultShellServices::downloadsCancelAll()
{
    if (DownloadImage *center = DownloadImage::defaultCenter())
        center->cancelAllNetWorkRequest();
}

void DefaultShellServices::settingsSave()
{
    Settings::defaultSetting()->didChangeUpdate();
}

void DefaultShellServices::favoritesSave()
{
    Favories::defaultFavories()->saveFavories();
}

void DefaultShellServices::historySave()
{
    History::defaultHistory()->saveHistory();
}

void DefaultShellServices::backGroundRunLogin()
{
    BBSLoginCenter::loginCenter()->backGroundRunLogin();
}

bool DefaultShellServices::isInReview()
{
    return Utility::isInReview();
}

void DefaultShellServices::resetConf()
{
    Utility::resetConf();
}

void DefaultShellServices::ruleFileRefresh()
{
    BBSParserCenter::shareInstance()->backgroundUpdateConfig();
}

void DefaultShellServices::ruleFileCancelRefresh()
{
    BBSParserCenter::shareInstance()->cancelUpdate();
}

void DefaultShellServices::adSetLicense(const QString &license)
{
    AdCenter::defaultCenter()->setMGLicense(license);
}

void DefaultShellServices::adSetCellAdsID(const QString &id)
{
    AdCenter::defaultCenter()->setCellAdsID(id);
}

void DefaultShellServices::adSetWebAdsID(const QString &id)
{
    AdCenter::defaultCenter()->setWebAdsID(id);
}

void DefaultShellServices::adSetAppRootViewController(platform::ViewController *controller)
{
    AdCenter::defaultCenter()->setAppRootViewController(controller);
}

void DefaultShellServices::adStartRequest()
{
    AdCenter::defaultCenter()->startAdRequest();
}

void DefaultShellServices::adReleaseCenter()
{
    AdCenter::releaseCenter();
}

void DefaultShellServices::showRatingInfo(const QString &appID)
{
    AppUtils::sharedAppUtils()->ShowRatingInfo(appID);
}

void DefaultShellServices::promptStart(platform::ViewController *root, const QString &appID)
{
    AppPromptCenter::sharedAppPromptCenter()->start(root, appID);
}

void DefaultShellServices::promptEnd()
{
    AppPromptCenter::sharedAppPromptCenter()->end();
}
