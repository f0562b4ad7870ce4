#pragma once

#include "foundation/net/Reachability.h"

#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QTimer>

class HttpRequest;

// A route watched on this machine.
//
// Where a QNetworkInformation backend loads and knows the state, the internet
// route follows it (a cellular medium is WWAN, anything else counts as the
// Wi-Fi link), and so does the local link. Otherwise the internet and host
// routes are probed: an HTTP HEAD of the host's root through the
// application proxy, repeated every probeInterval(); any answer means
// reachable. The local link and an address are then judged from the
// network interfaces, polled at the same pace.
class SystemReachability : public Reachability
{
    Q_OBJECT

public:
    enum class Kind { Internet, LocalWiFi, Host, Address };

    SystemReachability(Kind kind, const QString &host, const QHostAddress &address, QObject *parent = nullptr);
    ~SystemReachability() override;

    Status currentReachabilityStatus() const override { return mStatus; }
    bool startNotifier() override;
    void stopNotifier() override;

    Kind kind() const { return mKind; }
    QString host() const { return mHost; }

    // Whether a QNetworkInformation backend answers (loaded once, on the
    // main thread).
    static bool hasNetworkInformation();

    // Pace of probes and interface polls (60 s), and a probe's time-out
    // (10 s); tests shorten them.
    static int probeInterval();
    static void setProbeInterval(int msecs);
    static double probeTimeout();
    static void setProbeTimeout(double seconds);

private:
    void evaluate();
    void setStatus(Status status);
    void probe();
    Status fromNetworkInformation() const;
    Status fromInterfaces() const;

    Kind mKind;
    QString mHost;
    QHostAddress mAddress;
    Status mStatus = Status::NotReachable;
    bool mRunning = false;
    QTimer mPoll;
    QPointer<HttpRequest> mProbe;
    QMetaObject::Connection mInfoReach;
    QMetaObject::Connection mInfoMedium;
};
