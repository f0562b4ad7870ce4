// The one main of every test program: the QApplication exists before any test.
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include "platform/AppFont.h"
#include "platform/CredentialStore.h"
#include "platform/MemoryCredentialStore.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

namespace {

// Work on the thread pool never reads the user defaults (a test's defaults
// may be gone before it runs): checked once the tests have run.
class PoolWorkCheck : public testing::Environment
{
public:
    void TearDown() override
    {
        EXPECT_EQ(platform::UserDefaults::poolWorkReads(), 0) << "pool work read the user defaults";
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every test program starts in a home of its own, never the user's.
    test::ScopedHome home;
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new PoolWorkCheck);
    QApplication app(argc, argv);
    // The tests see the text as the application shows it.
    platform::AppFont::preferSimplifiedChinese();
    QApplication::setApplicationName(QStringLiteral("dravik-tests"));
    QApplication::setOrganizationName(QStringLiteral("dravik"));
    QDir().mkpath(QStringLiteral(DRAVIK_TEST_OUTPUT_DIR));
    // Tests keep secrets in memory; the keyring test uses the real store itself.
    platform::ScopedCredentialStore credentials(std::make_shared<platform::MemoryCredentialStore>());
    return RUN_ALL_TESTS();
}
