#pragma once

// A test fixture with the fake service as the application proxy, and the
// shared user defaults started afresh.

#include "FakeService.h"
#include "foundation/net/HttpRequest.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

class NetFakeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFake.start());
        mProxy.emplace(mFake.networkProxy());
    }

    void TearDown() override
    {
        mProxy.reset();
        mFake.stop();
    }

    static FakeResponse htmlBytes(const QByteArray &body, int status = 200)
    {
        return FakeResponse::bytes(body, "text/html; charset=gbk").withStatus(status);
    }

    platform::ScopedUserDefaults mDefaults;
    FakeService mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
};
