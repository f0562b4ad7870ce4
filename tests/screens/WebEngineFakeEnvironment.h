#pragma once

#include "FakeSampleSite.h"
#include "FakeService.h"
#include "platform/NetworkProxy.h"
#include "screens/thread/ReaderPagePool.h"

#include <QNetworkProxy>
#include <gtest/gtest.h>

// The one web engine of a test program starts behind a program-wide fake
// service (which also serves the sample site), without a sandbox (the tests
// run as root) and without a GPU. The flags are set before any test runs,
// since the engine reads them once, when it starts.
class WebEngineFakeEnvironment : public ::testing::Environment
{
public:
    // With `applicationProxy`, Qt Network goes through the same fake.
    explicit WebEngineFakeEnvironment(bool applicationProxy) : mApplicationProxy(applicationProxy) {}

    void SetUp() override
    {
        sFake = new FakeService;
        ASSERT_TRUE(sFake->start());
        FakeSampleSite(QStringLiteral(DRAVIK_SOURCE_DIR "/tools/fake-service/sample")).install(*sFake);
        if (mApplicationProxy)
            QNetworkProxy::setApplicationProxy(sFake->networkProxy());
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QByteArray flags = platform::NetworkProxy::chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                                                                 sFake->networkProxy());
        for (const QByteArray &flag : {QByteArrayLiteral("--no-sandbox"), QByteArrayLiteral("--disable-gpu")}) {
            if (!flags.contains(flag))
                flags += ' ' + flag;
        }
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    }

    void TearDown() override
    {
        // The reader's spare page goes while the application is whole.
        ReaderPagePool::shared()->clear();
        delete sFake;
        sFake = nullptr;
    }

    // The fake the engine (and any test that wants it) talks to.
    static FakeService &fake() { return *sFake; }

private:
    static inline FakeService *sFake = nullptr;
    bool mApplicationProxy;
};
