#pragma once

#include "shell/ShellServices.h"

// The services as the running application has them: each call goes to the
// process's singleton.
class DefaultShellServices : public ShellServices
{
public:
    void weatherInitData() override;
    void weatherSetOpenGPS(bool open) override;
    void weatherWillStart() override;
    void weatherWillExit() override;
    void weatherRelease() override;
    void weatherUpdateAllCities() override;

    void networkRegister() override;
    void networkUnsubscribe() override;
    void networkSetDelegate(VTNetWorkChangeDelegate *delegate) override;
    bool networkReachable() override;
    bool networkReachableViaWWAN() override;
    bool networkReachableViaWIFI() override;
    bool networkReachableProbeHost() override;

    void downloadsSetDelegate(DownloadImageDelegate *delegate) override;
    void downloadsExistClear() override;
    void downloadsCancelAll() override;

    void settingsSave() override;
    void favoritesSave() override;
    void historySave() override;

    void backGroundRunLogin() override;

    bool isInReview() override;
    void resetConf() override;

    void ruleFileRefresh() override;
    void ruleFileCancelRefresh() override;

    void adSetLicense(const QString &license) override;
    void adSetCellAdsID(const QString &id) override;
    void adSetWebAdsID(const QString &id) override;
    void adSetAppRootViewController(platform::ViewController *controller) override;
    void adStartRequest() override;
    void adReleaseCenter() override;

    void showRatingInfo(const QString &appID) override;
    void promptStart(platform::ViewController *root, const QString &appID) override;
    void promptEnd() override;
};
