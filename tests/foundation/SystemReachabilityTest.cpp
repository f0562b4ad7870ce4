/*
 * Runs a host probe against a fake service and follows its state from start to stop. The service's
 * answer is switched while the notifier runs, and the test waits for the reported state to follow.
 * Change signals and requests are counted separately, since many probes may lead to one signal.
 */
#include "foundation/net/SystemReachability.h"

#include "NetFakeFixture.h"

#include <gtest/gtest.h>

namespace {

class NetSystemReachability : public NetFakeFixture
{
protected:
    void SetUp() override
    {
        NetFakeFixture::SetUp();
        // Interval and timeout are static and outlive the test, so the old values are kept here
        // and put back in TearDown.
        mInterval = SystemReachability::probeInterval();
        mTimeout = SystemReachability::probeTimeout();
        SystemReachability::setProbeInterval(50);
        SystemReachability::setProbeTimeout(0.2);
    }
    void TearDown() override
    {
        SystemReachability::setProbeInterval(mInterval);
        SystemReachability::setProbeTimeout(mTimeout);
        NetFakeFixture::TearDown();
    }

    int mInterval = 0;
    double mTimeout = 0;
};

} // namespace

TEST_F(NetSystemReachability, HostProbeFollowsTheHost)
{
    auto root = mFake.route("HEAD", "bbs.dravik.example", "/");
    root->respond(FakeResponse(200));
    SystemReachability host(SystemReachability::Kind::Host, QStringLiteral("bbs.dravik.example"), QHostAddress());
    int reports = 0;
    QObject::connect(&host, &Reachability::reachabilityChanged, [&reports] { ++reports; });
    // Until the notifier has run a probe, the host counts as unreachable.
    EXPECT_FALSE(host.isReachable());
    host.startNotifier();
    ASSERT_TRUE(test::waitUntil([&] { return host.isReachableViaWiFi(); }));
    EXPECT_EQ(reports, 1);

    // Any answer counts, even an error page; a broken connection does not.
    root->respond(FakeResponse(503));
    // The condition is never true, so this only lets time pass for probes to meet the 503 answer.
    test::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(host.isReachable());
    root->respond(FakeResponse::stall());
    ASSERT_TRUE(test::waitUntil([&] { return !host.isReachable(); }, 3000));
    // One signal for becoming reachable and one for losing the host; the 503 answers changed no
    // state and added none.
    EXPECT_EQ(reports, 2);

    // A probe already on its way when the notifier stops may still reach
    // the service; none starts after it.
    host.stopNotifier();
    const int hits = root->hits();
    test::waitUntil([] { return false; }, 200);
    const int settled = root->hits();
    EXPECT_LE(settled, hits + 1) << "no probes once stopped";
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(root->hits(), settled) << "no probes once stopped";
}
