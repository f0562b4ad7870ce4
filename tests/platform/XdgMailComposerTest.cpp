#include "platform/MailComposer.h"
#include "platform/XdgMailComposer.h"
#include "support/StandInMailClient.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;
using platform::MailComposer;
using platform::MailMessage;
using platform::XdgMailComposer;

namespace {

// Composes and waits for the answer.
std::optional<MailComposer::Result> composeAndWait(XdgMailComposer &composer, const MailMessage &message)
{
    // Stays empty when no answer comes in time, which makes the caller's comparison with a Result
    // fail.
    std::optional<MailComposer::Result> result;
    int answers = 0;
    composer.compose(message, [&](MailComposer::Result r) {
        result = r;
        ++answers;
    });
    test::waitUntil([&] { return answers > 0; }, 10000);
    // Zero answers are left to the caller to catch; this one guards against the callback being
    // called twice.
    EXPECT_LE(answers, 1);
    return result;
}

class XdgMail : public ::testing::Test
{
protected:
    test::ScopedHome mHome;
};

} // namespace

TEST_F(XdgMail, AThreadAndAPictureGoToTheMailClientAsArgumentsOfTheirOwn)
{
    test::StandInMailClient client;
    XdgMailComposer composer;
    ASSERT_TRUE(composer.canSendMail());

    // A thread: subject and body, shell characters and line breaks as they are.
    MailMessage thread;
    thread.subject = u"好贴推荐"_s;
    thread.body = u"标题 \"$(touch x)\" `id` & 'a'\r\nhttp://bbs.dravik.example/post-free-1-1.shtml\r\n"_s;
    EXPECT_EQ(composeAndWait(composer, thread), MailComposer::Result::Sent);

    // A picture: an empty subject and the picture as a file of its own.
    MailMessage picture;
    picture.body = u"\r\n\r\n[发自桌面客户端]"_s;
    // Given with its length, 12 bytes, so that the content is compared as binary data and not as
    // text.
    const QByteArray png("\x89PNG\r\n\x1a\nfake", 12);
    // The name tries to climb out of the attachment folder; what is left of it below is image.png,
    // inside that folder.
    picture.attachments.append({png, u"image/png"_s, u"../image.png"_s});
    EXPECT_EQ(composeAndWait(composer, picture), MailComposer::Result::Sent);

    const QList<QStringList> launches = client.launches();
    ASSERT_EQ(launches.size(), 2);
    EXPECT_EQ(launches[0], (QStringList{u"--subject"_s, thread.subject, u"--body"_s, thread.body}));
    ASSERT_EQ(launches[1].size(), 6);
    // The empty subject is still passed as an argument of its own, or the client would take
    // "--body" for the subject. The sixth argument is a path chosen at run time and is checked
    // separately.
    EXPECT_EQ(launches[1].mid(0, 5), (QStringList{u"--subject"_s, u""_s, u"--body"_s, picture.body, u"--attach"_s}));
    const QFileInfo attached(launches[1][5]);
    EXPECT_EQ(attached.fileName(), u"image.png"_s);
    // The added slash keeps a sibling folder whose name merely begins the same from passing.
    EXPECT_TRUE(attached.absoluteFilePath().startsWith(QDir(composer.attachmentFolder()).absolutePath() + u'/'));
    EXPECT_EQ(test::readFile(attached.absoluteFilePath()), png);
}

TEST_F(XdgMail, TheResultFollowsWhatTheLaunchReports)
{
    MailMessage message;
    message.subject = u"s"_s;
    {
        // A client that fails: the mail failed.
        test::StandInMailClient client(3);
        XdgMailComposer composer;
        EXPECT_EQ(composeAndWait(composer, message), MailComposer::Result::Failed);
        EXPECT_EQ(client.launches().size(), 1);
    }
    {
        // None on the path: none can be used, and a mail asked for fails.
        test::ScopedEnv path("PATH", mHome.path().toLocal8Bit());
        XdgMailComposer composer;
        EXPECT_FALSE(composer.canSendMail());
        EXPECT_EQ(composeAndWait(composer, message), MailComposer::Result::Failed);
    }
}

TEST_F(XdgMail, RecipientsThatWouldReadAsOptionsAreLeftOut)
{
    MailMessage message;
    message.to = {u"a@dravik.example"_s, u"--attach=/etc/passwd"_s};
    message.cc = {u"c@dravik.example"_s};
    const QStringList arguments = XdgMailComposer::arguments(message, {});
    // The recipient that starts with a dash is gone. The other one stands last without an option,
    // while the copy goes behind --cc.
    EXPECT_EQ(arguments, (QStringList{u"--cc"_s, u"c@dravik.example"_s, u"--subject"_s, u""_s, u"--body"_s, u""_s,
                                      u"a@dravik.example"_s}));
}
