#include "ReaderWebEngineEnvironment.h"

#include "screens/thread/ReaderPagePool.h"

#include "FakeSampleSite.h"
#include "platform/NetworkProxy.h"

#include <QNetworkProxy>

namespace {

FakeService *gFake = nullptr;

[[maybe_unused]] ::testing::Environment *const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ReaderWebEngineEnvironment);

void addFlag(QByteArray &flags, const QByteArray &flag)
{
    if (!flags.contains(flag))
        flags += ' ' + flag;
}

} // namespace

void ReaderWebEngineEnvironment::SetUp()
{
    gFake = new FakeService;
    ASSERT_TRUE(gFake->start());
    FakeSampleSite(QStringLiteral(DRAVIK_SOURCE_DIR "/tools/fake-service/sample")).install(*gFake);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = platform::NetworkProxy::chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                                                             gFake->networkProxy());
    addFlag(flags, "--no-sandbox");
    addFlag(flags, "--disable-gpu");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

void ReaderWebEngineEnvironment::TearDown()
{
    // The reader's spare page goes while the application is whole.
    ReaderPagePool::shared()->clear();
    if (gFake) {
        gFake->stop();
        delete gFake;
        gFake = nullptr;
    }
}

FakeService &ReaderWebEngineEnvironment::fake()
{
    return *gFake;
}
