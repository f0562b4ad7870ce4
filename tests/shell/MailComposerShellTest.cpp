// Mailing a picture through the desktop's mail client: what the client is
// handed and the tip that follows its launch.

#include "ShellFixture.h"
#include "support/TipRecorder.h"

#include "platform/MailComposer.h"
#include "platform/XdgMailComposer.h"
#include "support/StandInMailClient.h"
#include "uikit/NLBaseAlert.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>

namespace {

using test::tips;

} // namespace

class ShellMailTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        NLBaseAlert::resetTips();
        mPrevious = platform::MailComposer::setShared(std::make_shared<platform::XdgMailComposer>());
        makeDelegate().didFinishLaunchingWithOptions({});
    }

    void TearDown() override
    {
        platform::MailComposer::setShared(mPrevious);
        NLBaseAlert::resetTips();
        ShellFixture::TearDown();
    }

    test::ScopedHome mHome;
    std::shared_ptr<platform::MailComposer> mPrevious;
};

TEST_F(ShellMailTest, APictureIsHandedToTheMailClientAndTheTipFollowsItsLaunch)
{
    test::StandInMailClient client;
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    mDelegate->sendImageFromEmail(image);
    ASSERT_TRUE(test::waitUntil([] { return !tips().isEmpty(); }, 10000));
    EXPECT_EQ(tips(), QStringList{QStringLiteral("发送完成!")});
    const QList<QStringList> launches = client.launches();
    ASSERT_EQ(launches.size(), 1);
    const QStringList &arguments = launches.first();
    ASSERT_EQ(arguments.size(), 6);
    EXPECT_EQ(arguments.mid(0, 4), (QStringList{QStringLiteral("--subject"), QString(), QStringLiteral("--body"),
                                                QStringLiteral("\r\n\r\n[发自桌面客户端-岚舟书简]")}));
    EXPECT_EQ(arguments[4], QStringLiteral("--attach"));
    EXPECT_EQ(QImage(arguments[5]).size(), QSize(8, 8));
    EXPECT_EQ(QFileInfo(arguments[5]).fileName(), QStringLiteral("image.png"));

    // A client that fails to start the mail: the failure tip.
    NLBaseAlert::resetTips();
    client.setExitCode(4);
    mDelegate->sendImageFromEmail(image);
    ASSERT_TRUE(test::waitUntil([] { return !tips().isEmpty(); }, 10000));
    EXPECT_EQ(tips(), QStringList{QStringLiteral("发送失败，请检查你的配置")});
}

TEST_F(ShellMailTest, WithoutAMailClientTheTipSaysMailCannotBeSent)
{
    test::ScopedEnv path("PATH", mHome.path().toLocal8Bit());
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    mDelegate->sendImageFromEmail(image);
    EXPECT_EQ(tips(), QStringList{QStringLiteral("你不能发送邮件,请检查你的配置")});
}
