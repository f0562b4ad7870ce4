/*
 * Starts the fake service before the first test, makes it the proxy of the process and adds the
 * web engine's flags, then undoes the sharing after the last test. gFake owns the service from
 * SetUp to TearDown, so fake() may be called only in between.
 */
#include "ForumUiEnvironment.h"

#include "forum/ui/BBSSimulate.h"
#include "platform/NetworkProxy.h"

#include <QNetworkProxy>

namespace {

FakeService *gFake = nullptr;

// Registered before main() runs the tests.
[[maybe_unused]] ::testing::Environment *const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ForumUiEnvironment);

void addFlag(QByteArray &flags, const QByteArray &flag)
{
    if (!flags.contains(flag))
        flags += ' ' + flag;
}

} // namespace

void ForumUiEnvironment::SetUp()
{
    gFake = new FakeService;
    ASSERT_TRUE(gFake->start());
    qputenv("DRAVIK_PROXY", gFake->proxyUrl().toUtf8());
    ASSERT_TRUE(platform::NetworkProxy::applyFromEnvironment());
    // The tests run as root and without a GPU.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Flags already set are kept and missing ones appended: "--foo" becomes "--foo --no-sandbox
    // --disable-gpu".
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    addFlag(flags, "--no-sandbox");
    addFlag(flags, "--disable-gpu");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

void ForumUiEnvironment::TearDown()
{
    BBSSimulate::releaseShared();
    QNetworkProxy::setApplicationProxy(QNetworkProxy());
    if (gFake) {
        gFake->stop();
        delete gFake;
        gFake = nullptr;
    }
}

FakeService &ForumUiEnvironment::fake()
{
    return *gFake;
}
