#pragma once

// Told by the network-state centre when the network changes.
class VTNetWorkChangeDelegate
{
public:
    virtual ~VTNetWorkChangeDelegate() = default;

    // Whether the network is now usable over Wi-Fi (or a wired local link)
    // and over the cellular link; both false when it is gone.
    virtual void netWorkChangedVialidWifi(bool wifi, bool wwan) {}
};
