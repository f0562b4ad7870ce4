#pragma once

#include <QString>

class DownloadImageDelegate;
class VTNetWorkChangeDelegate;

namespace platform {
class ViewController;
}

// The process-wide services the application delegate drives through launch,
// activation, foreground, background, termination and network changes: the
// weather controller, the network-state and download centres, the stored
// state, the login centre, review mode, the rule file, the ad centre, the
// rating counter and the prompt centre. DefaultShellServices reaches the
// real singletons; tests put in a recording double to see the order of the
// calls.
class ShellServices
{
public:
    virtual ~ShellServices() = default;

    // Weather controller.
    virtual void weatherInitData() = 0;
    virtual void weatherSetOpenGPS(bool open) = 0;
    virtual void weatherWillStart() = 0;
    virtual void weatherWillExit() = 0;
    virtual void weatherRelease() = 0;
    virtual void weatherUpdateAllCities() = 0;

    // Network-state centre.
    virtual void networkRegister() = 0;
    virtual void networkUnsubscribe() = 0;
    virtual void networkSetDelegate(VTNetWorkChangeDelegate *delegate) = 0;
    virtual bool networkReachable() = 0;
    virtual bool networkReachableViaWWAN() = 0;
    virtual bool networkReachableViaWIFI() = 0;
    virtual bool networkReachableProbeHost() = 0;

    // Download centre.
    virtual void downloadsSetDelegate(DownloadImageDelegate *delegate) = 0;
    virtual void downloadsExistClear() = 0;
    virtual void downloadsCancelAll() = 0;

    // Stored state.
    virtual void settingsSave() = 0;
    virtual void favoritesSave() = 0;
    virtual void historySave() = 0;

    // The current account's background session check.
    virtual void backGroundRunLogin() = 0;

    // Review mode.
    virtual bool isInReview() = 0;
    virtual void resetConf() = 0;

    // The rate-limited refresh of the extraction-rule file.
    virtual void ruleFileRefresh() = 0;
    // Drops a refresh under way (at termination).
    virtual void ruleFileCancelRefresh() = 0;

    // Ad centre.
    virtual void adSetLicense(const QString &license) = 0;
    virtual void adSetCellAdsID(const QString &id) = 0;
    virtual void adSetWebAdsID(const QString &id) = 0;
    virtual void adSetAppRootViewController(platform::ViewController *controller) = 0;
    virtual void adStartRequest() = 0;
    virtual void adReleaseCenter() = 0;

    // Rating counter and prompt centre.
    virtual void showRatingInfo(const QString &appID) = 0;
    virtual void promptStart(platform::ViewController *root, const QString &appID) = 0;
    virtual void promptEnd() = 0;
};
