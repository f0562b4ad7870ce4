#pragma once

#include "platform/Analytics.h"

#include <QList>
#include <QObject>
#include <QTimer>

namespace platform {

// Analytics kept on the machine: hits queue in memory and each dispatch
// appends them as lines to a file (by default Caches/analytics.log), one
// tab-separated line per hit:
//     <UTC time, ISO 8601>  <tracker name>  appview|event  <category>  <action>  <label>  <value>
// Nothing is queued while the user has opted out. Tracking identifiers are
// not written.
class LocalAnalytics : public QObject, public Analytics
{
    Q_OBJECT
public:
    // An empty path writes to Caches/analytics.log.
    explicit LocalAnalytics(const QString &path = QString(), QObject *parent = nullptr);
    ~LocalAnalytics() override;

    void setOptOut(bool optOut) override;
    bool optOut() const override { return mOptOut; }
    void setTrackUncaughtExceptions(bool track) override { mTrackExceptions = track; }
    bool tracksUncaughtExceptions() const { return mTrackExceptions; }
    void setDispatchInterval(double seconds) override;
    double dispatchInterval() const { return mInterval; }
    std::shared_ptr<AnalyticsTracker> trackerWithName(const QString &name, const QString &trackingId) override;
    void dispatch() override;

    QString path() const;
    int queuedCount() const { return mQueue.size(); }

    // Called by the trackers.
    void enqueue(const QString &trackerName, const AnalyticsHit &hit);

private:
    QString mPath;
    bool mOptOut = false;
    bool mTrackExceptions = false;
    double mInterval = 0;
    QTimer mTimer;
    QList<QString> mQueue;
};

} // namespace platform
