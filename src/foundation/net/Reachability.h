#pragma once

#include <QObject>

// One watched route: whether it is up and over which link. Reports a change
// of its status with reachabilityChanged() while its notifier runs.
class Reachability : public QObject
{
    Q_OBJECT

public:
    enum class Status { NotReachable, ReachableViaWWAN, ReachableViaWiFi };

    using QObject::QObject;

    virtual Status currentReachabilityStatus() const = 0;
    virtual bool startNotifier() = 0;
    virtual void stopNotifier() = 0;

    bool isReachable() const { return currentReachabilityStatus() != Status::NotReachable; }
    bool isReachableViaWWAN() const { return currentReachabilityStatus() == Status::ReachableViaWWAN; }
    bool isReachableViaWiFi() const { return currentReachabilityStatus() == Status::ReachableViaWiFi; }

Q_SIGNALS:
    void reachabilityChanged(Reachability *reachability);
};
