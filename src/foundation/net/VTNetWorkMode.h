#pragma once

#include "foundation/net/Reachability.h"
#include "foundation/net/ReachabilityProvider.h"
#include "foundation/net/VTNetWorkChangeDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

// The network-state centre: watches the internet route, the local link and
// the forum host, answers whether the network is up and over which link,
// and tells its delegate when that changes.
//
// Reports of the watched routes that arrive together are taken as one
// change, and the delegate hears of a change only when the answer (Wi-Fi,
// WWAN) differs from what it was last told: one network change, one call.
//
// The delegate is not owned; its owner clears it. Main thread.
class VTNetWorkMode : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRegisterNotify READ isRegisterNotify NOTIFY isRegisterNotifyChanged)

public:
    // The one centre of the process.
    static VTNetWorkMode *defaultCenter();
    ~VTNetWorkMode() override;

    bool isRegisterNotify() const { return mIsRegisterNotify; }

    // Makes and starts the three watched routes and listens to them; does
    // nothing while subscribed already.
    void registerForNetworkReachabilityNotifications();
    // Stops listening and stops the routes' notifiers (the routes are
    // kept); does nothing while not subscribed.
    void unsubscribeFromNetworkReachabilityNotifications();

    bool isNetworkReachable() const;
    bool isNetworkReachableViaWWAN() const;
    bool isNetworkReachableViaWIFI() const;
    // The forum host alone.
    bool isNetworkReachableApple() const;

    // Also watches one IPv4 address (dotted text), in place of any earlier
    // one. False for a null or unreadable text, which leaves the earlier
    // watch in place.
    bool setUpLocalReachableIP(const QString &ip);
    void unSetUpLocalReachableIP();

    Reachability *mReachable() const { return mInternet; }
    Reachability *mWifiReach() const { return mWifi; }
    Reachability *mHostReach() const { return mHost; }
    Reachability *mLocalIPReach() const { return mLocalIP; }

    VTNetWorkChangeDelegate *nwDelegate() const { return mDelegate; }
    void setNwDelegate(VTNetWorkChangeDelegate *delegate) { mDelegate = delegate; }

    // Where the routes come from; null puts the machine's own back. Takes
    // effect at the next subscription.
    void setReachabilityProvider(std::shared_ptr<ReachabilityProvider> provider);

public Q_SLOTS:
    // A route reported a change. Anything but a Reachability is ignored.
    void reachabilityChanged(QObject *object);

Q_SIGNALS:
    void isRegisterNotifyChanged(bool isRegisterNotify);

private:
    explicit VTNetWorkMode(QObject *parent = nullptr);
    void initRegisterNotifyValue();
    void setRegisterNotify(bool value);
    void listen(Reachability *reachability);
    std::pair<bool, bool> currentAnswer() const;
    void tellDelegate();
    ReachabilityProvider &provider();

    bool mIsRegisterNotify = false;
    QPointer<Reachability> mInternet;
    QPointer<Reachability> mWifi;
    QPointer<Reachability> mHost;
    QPointer<Reachability> mLocalIP;
    VTNetWorkChangeDelegate *mDelegate = nullptr;
    std::shared_ptr<ReachabilityProvider> mProvider;
    QTimer mCoalesce;
    std::optional<std::pair<bool, bool>> mLastTold;
};
