#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace platform {

// One analytics hit: an application view, or an event of category, action,
// label and value.
struct AnalyticsHit
{
    enum class Kind { AppView, Event };

    Kind kind = Kind::Event;
    QString category;
    QString action;
    QString label;
    std::optional<qint64> value;
};

// A tracker made for one tracking identifier; its hits are queued by the
// client and sent at the next dispatch.
class AnalyticsTracker
{
public:
    virtual ~AnalyticsTracker();
    virtual QString name() const = 0;
    virtual void send(const AnalyticsHit &hit) = 0;
};

// The analytics client: opt-out, crash reporting wish, dispatch interval,
// trackers and an immediate dispatch. Main thread.
class Analytics
{
public:
    virtual ~Analytics();

    // While opted out, hits are dropped.
    virtual void setOptOut(bool optOut) = 0;
    virtual bool optOut() const = 0;
    virtual void setTrackUncaughtExceptions(bool track) = 0;
    // Seconds between automatic dispatches; 0 or less sends hits only on
    // dispatch().
    virtual void setDispatchInterval(double seconds) = 0;
    // A null name makes an unnamed tracker. The tracking identifier is kept
    // by the client and never written out.
    virtual std::shared_ptr<AnalyticsTracker> trackerWithName(const QString &name, const QString &trackingId) = 0;
    virtual void dispatch() = 0;

    // The process-wide client (a LocalAnalytics unless replaced).
    static std::shared_ptr<Analytics> shared();
    // Replaces the shared client and answers the previous one; nullptr goes
    // back to the local client.
    static std::shared_ptr<Analytics> setShared(std::shared_ptr<Analytics> analytics);
};

} // namespace platform
