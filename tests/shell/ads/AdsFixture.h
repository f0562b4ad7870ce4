#pragma once

// The ad layer's tests: the fake service as the proxy, fresh user defaults,
// a scripted alert presenter, a recording URL opener, the local ad client
// pointed at the fake's ad host, and delayed calls shrunk to nothing.

#include "FakeService.h"
#include "platform/AlertPresenter.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/RecordingUrlOpener.h"
#include "platform/ScriptedAlertPresenter.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/ui/AdMediationClient.h"
#include "shell/ads/LocalAdMediationClient.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using test::saveScreenshot;
using test::waitUntil;

inline const QString kAdHost = u"ads.dravik.example"_s;

class AdsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFake.start());
        mProxy.emplace(mFake.networkProxy());
        mPreviousClient = platform::AdMediationClient::setShared(std::make_shared<LocalAdMediationClient>(kAdHost));
    }

    void TearDown() override
    {
        platform::AdMediationClient::setShared(mPreviousClient);
        mProxy.reset();
        mFake.stop();
    }

    // Native content served for a placement, one answer per hit.
    void serveNative(const QString &placement, const QList<QByteArray> &bodies)
    {
        QList<FakeResponse> answers;
        for (const QByteArray &body : bodies)
            answers.append(FakeResponse::bytes(body, "application/json; charset=utf-8"));
        mFake.route("GET", kAdHost, u"/native"_s)->respondSequence(answers);
        Q_UNUSED(placement)
    }

    int countNotifications(const QString &name, const std::function<void()> &during)
    {
        QObject owner;
        int count = 0;
        platform::NotificationCenter::defaultCenter()->addObserver(&owner, name,
                                                                    [&count](const platform::Notification &) { ++count; });
        during();
        return count;
    }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    platform::ScopedAlertPresenter mAlerts;
    platform::ScopedUrlOpener mOpener;
    FakeService mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
    std::shared_ptr<platform::AdMediationClient> mPreviousClient;
};
