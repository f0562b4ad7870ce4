#include "PostingTestEnvironment.h"

#include "FakeSampleSite.h"
#include "platform/NetworkProxy.h"
#include "screens/thread/ReaderPagePool.h"

#include <QNetworkProxy>

namespace {

FakeService *gFake = nullptr;

[[maybe_unused]] ::testing::Environment *const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new PostingTestEnvironment);

void addFlag(QByteArray &flags, const QByteArray &flag)
{
    if (!flags.contains(flag))
        flags += ' ' + flag;
}

} // namespace

void PostingTestEnvironment::SetUp()
{
    gFake = new FakeService;
    ASSERT_TRUE(gFake->start());
    FakeSampleSite(QStringLiteral(DRAVIK_SOURCE_DIR "/tools/fake-service/sample")).install(*gFake);
    QNetworkProxy::setApplicationProxy(gFake->networkProxy());
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = platform::NetworkProxy::chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                                                             gFake->networkProxy());
    addFlag(flags, "--no-sandbox");
    addFlag(flags, "--disable-gpu");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

void PostingTestEnvironment::TearDown()
{
    ReaderPagePool::shared()->clear();
    if (gFake) {
        gFake->stop();
        delete gFake;
        gFake = nullptr;
    }
}

FakeService &PostingTestEnvironment::fake()
{
    return *gFake;
}
