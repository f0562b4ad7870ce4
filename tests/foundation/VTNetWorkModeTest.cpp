/*
 * Drives VTNetWorkMode with fake routes whose status the tests set by hand, and checks its answers
 * and its calls to the delegate. The centre gets its routes from a provider when it subscribes,
 * listens to their signals, and passes on a (Wi-Fi, cellular) pair when that pair changes. A test
 * either sets a route's status silently, to check what a direct question returns, or lets the
 * route report, to check what the delegate hears. The centre is one shared object, so the fixture
 * has to undo subscription, local watch, provider and delegate around the tests.
 */
#include "foundation/net/VTNetWorkMode.h"

#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// A route without a network behind it. Writing to status is silent; change() also sends the
// signal. The running flag only records the start and stop calls and does not hold back a report,
// so a test can send one from a stopped route.
class FakeReachability : public Reachability
{
public:
    Status status = Status::NotReachable;
    bool running = false;

    Status currentReachabilityStatus() const override { return status; }
    bool startNotifier() override { return running = true; }
    void stopNotifier() override { running = false; }

    void change(Status to)
    {
        // The status is stored before the signal goes out, so a receiver that reads it straight
        // away sees the new value.
        status = to;
        Q_EMIT reachabilityChanged(this);
    }
};

class FakeProvider : public ReachabilityProvider
{
public:
    Reachability *reachabilityForInternetConnection() override { return make(internet); }
    Reachability *reachabilityForLocalWiFi() override { return make(wifi); }
    Reachability *reachabilityWithHostName(const QString &name) override
    {
        hostName = name;
        return make(host);
    }
    Reachability *reachabilityWithAddress(const QHostAddress &a) override
    {
        address = a;
        return make(local);
    }

    // These point to the newest route of each kind without owning it. They turn null when the
    // route is deleted, which lets a test observe its lifetime.
    QPointer<FakeReachability> internet, wifi, host, local;
    QString hostName;
    QHostAddress address;
    int made = 0;
    Reachability::Status initial = Reachability::Status::NotReachable;

private:
    // Hands out a bare pointer that the fake never deletes; the receiver has to dispose of it. The
    // slot is overwritten on each call, so a test that cares about an older route must copy the
    // pointer first.
    Reachability *make(QPointer<FakeReachability> &slot)
    {
        ++made;
        auto *r = new FakeReachability;
        r->status = initial;
        slot = r;
        return r;
    }
};

class Listener : public VTNetWorkChangeDelegate
{
public:
    void netWorkChangedVialidWifi(bool wifi, bool wwan) override { calls.append({wifi, wwan}); }
    QList<std::pair<bool, bool>> calls;
};

using Status = Reachability::Status;

class NetNetworkMode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mCentre = VTNetWorkMode::defaultCenter();
        // Clears what an earlier user of the shared centre may have left, before the new provider
        // goes in.
        mCentre->unsubscribeFromNetworkReachabilityNotifications();
        mCentre->unSetUpLocalReachableIP();
        mProvider = std::make_shared<FakeProvider>();
        mCentre->setReachabilityProvider(mProvider);
        mCentre->setNwDelegate(&mListener);
    }
    void TearDown() override
    {
        // The delegate goes first, so that nothing during the rest of the teardown can reach
        // mListener, which is destroyed with the fixture.
        mCentre->setNwDelegate(nullptr);
        mCentre->unsubscribeFromNetworkReachabilityNotifications();
        mCentre->unSetUpLocalReachableIP();
        mCentre->setReachabilityProvider(nullptr);
    }

    // The condition is never true, so this waits out the full limit of 30. Tests that expect no
    // call need that, as there is no event whose arrival could end the wait early.
    static void settle() { test::waitUntil([] { return false; }, 30); }

    platform::ScopedUserDefaults mDefaults;
    VTNetWorkMode *mCentre = nullptr;
    std::shared_ptr<FakeProvider> mProvider;
    Listener mListener;
};

} // namespace

TEST_F(NetNetworkMode, SubscribingTwiceMakesTheRoutesOnce)
{
    EXPECT_EQ(mCentre, VTNetWorkMode::defaultCenter());
    EXPECT_FALSE(mCentre->isRegisterNotify());
    int changes = 0;
    QObject context;
    // The context object ends the connection when the test body returns, so the lambda cannot run
    // after its counter is gone.
    QObject::connect(mCentre, &VTNetWorkMode::isRegisterNotifyChanged, &context, [&changes] { ++changes; });

    mCentre->registerForNetworkReachabilityNotifications();
    mCentre->registerForNetworkReachabilityNotifications();
    EXPECT_TRUE(mCentre->isRegisterNotify());
    // Three routes, for internet, Wi-Fi and host name, although registration was called twice. The
    // local address watch is not among them.
    EXPECT_EQ(mProvider->made, 3);
    EXPECT_EQ(mProvider->hostName, QStringLiteral("bbs.dravik.example"));
    EXPECT_TRUE(mProvider->internet->running && mProvider->wifi->running && mProvider->host->running);

    mCentre->unsubscribeFromNetworkReachabilityNotifications();
    mCentre->unsubscribeFromNetworkReachabilityNotifications();
    EXPECT_FALSE(mCentre->isRegisterNotify());
    // Stopped, but kept.
    ASSERT_TRUE(mProvider->internet);
    EXPECT_FALSE(mProvider->internet->running);
    // One change for switching on and one for switching off; the repeated calls signal nothing.
    EXPECT_EQ(changes, 2);

    // A report after unsubscribing is not heard.
    mProvider->internet->change(Status::ReachableViaWiFi);
    settle();
    EXPECT_TRUE(mListener.calls.isEmpty());

    // Subscribing again makes fresh routes.
    QPointer<FakeReachability> old = mProvider->internet;
    mCentre->registerForNetworkReachabilityNotifications();
    EXPECT_EQ(mProvider->made, 6);
    // The old internet route is deleted when its replacement is made, not at the time of
    // unsubscribing.
    EXPECT_TRUE(old.isNull());
}

TEST_F(NetNetworkMode, AnswersFollowTheRoutes)
{
    mCentre->registerForNetworkReachabilityNotifications();
    EXPECT_FALSE(mCentre->isNetworkReachable());
    EXPECT_FALSE(mCentre->isNetworkReachableViaWWAN());
    EXPECT_FALSE(mCentre->isNetworkReachableViaWIFI());
    EXPECT_FALSE(mCentre->isNetworkReachableApple());

    // Set without a report, yet the answers below follow at once, so they read the routes when
    // asked and do not wait for a signal.
    mProvider->wifi->status = Status::ReachableViaWiFi;
    EXPECT_TRUE(mCentre->isNetworkReachable());
    EXPECT_TRUE(mCentre->isNetworkReachableViaWIFI());
    EXPECT_FALSE(mCentre->isNetworkReachableViaWWAN());
    // The Wi-Fi route alone does not count for this answer, which turns true below once the
    // internet and host routes are up.
    EXPECT_FALSE(mCentre->isNetworkReachableApple());

    mProvider->wifi->status = Status::NotReachable;
    mProvider->internet->status = Status::ReachableViaWWAN;
    mProvider->host->status = Status::ReachableViaWWAN;
    EXPECT_TRUE(mCentre->isNetworkReachableViaWWAN());
    EXPECT_FALSE(mCentre->isNetworkReachableViaWIFI());
    EXPECT_TRUE(mCentre->isNetworkReachableApple());
}

TEST_F(NetNetworkMode, OneNetworkChangeTellsTheDelegateOnce)
{
    mCentre->registerForNetworkReachabilityNotifications();

    // Wi-Fi comes up: all three routes report.
    mProvider->internet->change(Status::ReachableViaWiFi);
    mProvider->wifi->change(Status::ReachableViaWiFi);
    mProvider->host->change(Status::ReachableViaWiFi);
    settle();
    ASSERT_EQ(mListener.calls.size(), 1);
    EXPECT_EQ(mListener.calls.last(), std::make_pair(true, false));

    // A report that changes nothing of the answer tells nobody.
    mProvider->host->change(Status::ReachableViaWiFi);
    settle();
    EXPECT_EQ(mListener.calls.size(), 1);

    // The network goes: one call with both flags off, even when the routes
    // report at different times.
    mProvider->internet->status = Status::NotReachable;
    // The internet route has already gone down silently, so this one report is enough to bring the
    // answer to (false, false). The later reports from the other two routes yield the same pair,
    // and the total stays at 2 calls.
    mProvider->wifi->change(Status::NotReachable);
    mProvider->host->status = Status::NotReachable;
    settle();
    mProvider->internet->change(Status::NotReachable);
    mProvider->host->change(Status::NotReachable);
    settle();
    ASSERT_EQ(mListener.calls.size(), 2);
    EXPECT_EQ(mListener.calls.last(), std::make_pair(false, false));

    // Over the cellular link.
    mProvider->internet->change(Status::ReachableViaWWAN);
    settle();
    ASSERT_EQ(mListener.calls.size(), 3);
    EXPECT_EQ(mListener.calls.last(), std::make_pair(false, true));
}

TEST_F(NetNetworkMode, ForeignReportsAndMissingDelegateCallNobody)
{
    mCentre->registerForNetworkReachabilityNotifications();
    QObject notAReachability;
    // The slot takes a plain QObject, so it must cope with a sender of another type and with null.
    mCentre->reachabilityChanged(&notAReachability);
    mCentre->reachabilityChanged(nullptr);
    settle();
    EXPECT_TRUE(mListener.calls.isEmpty());

    mCentre->setNwDelegate(nullptr);
    mProvider->internet->change(Status::ReachableViaWiFi);
    settle();
    // Setting the delegate again does not replay the change it missed.
    mCentre->setNwDelegate(&mListener);
    EXPECT_TRUE(mListener.calls.isEmpty());
}

TEST_F(NetNetworkMode, LocalAddressWatch)
{
    mCentre->registerForNetworkReachabilityNotifications();
    EXPECT_FALSE(mCentre->setUpLocalReachableIP(QString()));
    EXPECT_EQ(mCentre->mLocalIPReach(), nullptr);

    ASSERT_TRUE(mCentre->setUpLocalReachableIP(QStringLiteral("192.168.1.20")));
    EXPECT_EQ(mProvider->address, QHostAddress(QStringLiteral("192.168.1.20")));
    // A guarded pointer, so the test would notice if the watch were deleted.
    QPointer<Reachability> first = mCentre->mLocalIPReach();
    ASSERT_TRUE(first);
    EXPECT_TRUE(mProvider->local->running);

    // Nothing readable leaves the earlier watch in place.
    EXPECT_FALSE(mCentre->setUpLocalReachableIP(QString()));
    EXPECT_FALSE(mCentre->setUpLocalReachableIP(QStringLiteral("not an address")));
    EXPECT_EQ(mCentre->mLocalIPReach(), first.data());

    // Its reports are heard like the others'.
    mProvider->local->change(Status::ReachableViaWiFi);
    settle();
    ASSERT_EQ(mListener.calls.size(), 1);
    // The three subscribed routes are still unreachable, so the Wi-Fi flag here comes from the
    // local watch alone.
    EXPECT_EQ(mListener.calls.last(), std::make_pair(true, false));

    mCentre->unSetUpLocalReachableIP();
    EXPECT_EQ(mCentre->mLocalIPReach(), nullptr);
}
