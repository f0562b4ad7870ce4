/*
 * Collects analytics hits as finished text lines in memory and appends them to a log file in
 * batches. Trackers pass their hits to enqueue(), which formats and queues them; dispatch() writes
 * the queue out, driven by the timer, a direct call or the destructor. Opting out empties the
 * queue and stops both steps.
 */
#include "platform/LocalAnalytics.h"

#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace platform {
namespace {

// Fields are single-line and free of the separator.
QString field(QString text)
{
    // A tab inside a field would shift the columns after it, so "a\tb" is stored as "a b".
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

class LocalTracker : public AnalyticsTracker
{
public:
    LocalTracker(LocalAnalytics *owner, const QString &name) : mOwner(owner), mName(name) {}

    QString name() const override { return mName; }
    void send(const AnalyticsHit &hit) override
    {
        // The pointer turns null once the owner is destroyed, so a tracker that outlives it drops
        // its hits.
        if (mOwner)
            mOwner->enqueue(mName, hit);
    }

private:
    QPointer<LocalAnalytics> mOwner;
    QString mName;
};

} // namespace

LocalAnalytics::LocalAnalytics(const QString &path, QObject *parent) : QObject(parent), mPath(path)
{
    connect(&mTimer, &QTimer::timeout, this, &LocalAnalytics::dispatch);
}

LocalAnalytics::~LocalAnalytics()
{
    dispatch();
}

void LocalAnalytics::setOptOut(bool optOut)
{
    mOptOut = optOut;
    // Hits not yet written are discarded for good; opting in again does not bring them back.
    if (optOut)
        mQueue.clear();
}

void LocalAnalytics::setDispatchInterval(double seconds)
{
    mInterval = seconds;
    // 2.5 seconds become 2500 ms. Zero or less stops the timer, and the queue then waits for a
    // direct dispatch() or the destructor.
    if (seconds > 0)
        mTimer.start(int(seconds * 1000));
    else
        mTimer.stop();
}

std::shared_ptr<AnalyticsTracker> LocalAnalytics::trackerWithName(const QString &name, const QString &trackingId)
{
    Q_UNUSED(trackingId);
    return std::make_shared<LocalTracker>(this, name);
}

void LocalAnalytics::enqueue(const QString &trackerName, const AnalyticsHit &hit)
{
    if (mOptOut)
        return;
    const bool event = hit.kind == AnalyticsHit::Kind::Event;
    // The time is taken when the hit is queued, not when it is written. A hit without a value
    // leaves the last column empty, so every line has seven columns.
    const QStringList parts{
        Clock::now().toUTC().toString(Qt::ISODateWithMs),
        field(trackerName),
        event ? QStringLiteral("event") : QStringLiteral("appview"),
        field(hit.category),
        field(hit.action),
        field(hit.label),
        hit.value ? QString::number(*hit.value) : QString(),
    };
    mQueue.append(parts.join(QLatin1Char('\t')));
}

void LocalAnalytics::dispatch()
{
    if (mQueue.isEmpty() || mOptOut)
        return;
    const QString file = path();
    PrivateFile::makeFolder(QFileInfo(file).absolutePath());
    QFile out(file);
    // These permissions count only when the open creates the file.
    if (!out.open(QIODevice::Append | QIODevice::Text, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return; // kept for the next dispatch
    PrivateFile::restrict(file);
    for (const QString &line : std::as_const(mQueue))
        out.write(line.toUtf8() + '\n');
    mQueue.clear();
}

QString LocalAnalytics::path() const
{
    return mPath.isEmpty() ? AppFolders::caches() + QStringLiteral("/analytics.log") : mPath;
}

} // namespace platform
