#pragma once

// Test double of the shell's services: remembers each call, in order, as a
// short text ("weather.start", "net.delegate(set)", ...) and answers the
// reachability tests from one switch. The reachability questions are
// answered but not recorded.

#include "platform/ui/ViewController.h"
#include "shell/ShellServices.h"

#include <QStringList>

class RecordingShellServices : public ShellServices
{
public:
    QStringList calls;
    bool networkUp = true;

    void weatherInitData() override { calls << QStringLiteral("weather.init"); }
    void weatherSetOpenGPS(bool open) override
    {
        calls << (open ? QStringLiteral("weather.gps(on)") : QStringLiteral("weather.gps(off)"));
    }
    void weatherWillStart() override { calls << QStringLiteral("weather.start"); }
    void weatherWillExit() override { calls << QStringLiteral("weather.exit"); }
    void weatherRelease() override { calls << QStringLiteral("weather.release"); }
    void weatherUpdateAllCities() override { calls << QStringLiteral("weather.update"); }

    void networkRegister() override { calls << QStringLiteral("net.register"); }
    void networkUnsubscribe() override { calls << QStringLiteral("net.unsubscribe"); }
    void networkSetDelegate(VTNetWorkChangeDelegate *delegate) override
    {
        calls << (delegate ? QStringLiteral("net.delegate(set)") : QStringLiteral("net.delegate(clear)"));
    }
    bool networkReachable() override { return networkUp; }
    bool networkReachableViaWWAN() override { return false; }
    bool networkReachableViaWIFI() override { return networkUp; }
    bool networkReachableProbeHost() override { return networkUp; }

    void downloadsSetDelegate(DownloadImageDelegate *delegate) override
    {
        calls << (delegate ? QStringLiteral("downloads.delegate(set)") : QStringLiteral("downloads.delegate(clear)"));
    }
    void downloadsExistClear() override { calls << QStringLiteral("downloads.clear"); }
    void downloadsCancelAll() override { calls << QStringLiteral("downloads.cancel"); }

    void settingsSave() override { calls << QStringLiteral("settings.save"); }
    void favoritesSave() override { calls << QStringLiteral("favorites.save"); }
    void historySave() override { calls << QStringLiteral("history.save"); }

    void backGroundRunLogin() override { calls << QStringLiteral("login.check"); }

    bool isInReview() override
    {
        calls << QStringLiteral("review.ask");
        return true;
    }
    void resetConf() override { calls << QStringLiteral("review.reset"); }

    void ruleFileRefresh() override { calls << QStringLiteral("rules.refresh"); }
    void ruleFileCancelRefresh() override { calls << QStringLiteral("rules.cancel"); }

    void adSetLicense(const QString &license) override { calls << QStringLiteral("ad.license(%1)").arg(license); }
    void adSetCellAdsID(const QString &id) override { calls << QStringLiteral("ad.cell(%1)").arg(id); }
    void adSetWebAdsID(const QString &id) override { calls << QStringLiteral("ad.web(%1)").arg(id); }
    void adSetAppRootViewController(platform::ViewController *controller) override
    {
        calls << QStringLiteral("ad.root(%1)").arg(controller ? controller->metaObject()->className()
                                                              : "null");
    }
    void adStartRequest() override { calls << QStringLiteral("ad.request"); }
    void adReleaseCenter() override { calls << QStringLiteral("ad.release"); }

    void showRatingInfo(const QString &appID) override { calls << QStringLiteral("rating.count(%1)").arg(appID); }
    void promptStart(platform::ViewController *root, const QString &appID) override
    {
        calls << QStringLiteral("prompt.start(%1,%2)")
                     .arg(root ? root->metaObject()->className() : "null", appID);
    }
    void promptEnd() override { calls << QStringLiteral("prompt.end"); }
};
