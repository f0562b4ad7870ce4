// The save and mail ends of picture downloads, with the local album and
// the missing mail composer.

#include "ShellFixture.h"
#include "support/SolidPng.h"
#include "support/TipRecorder.h"

#include "foundation/net/HttpRequest.h"
#include "platform/PhotoAlbum.h"
#include "platform/PicturesFolderAlbum.h"
#include "uikit/NLBaseAlert.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

namespace {

QByteArray pngBytes()
{
    return test::solidPng(QSize(8, 8), Qt::blue, QImage::Format_ARGB32);
}

using test::tips;

} // namespace

class ShellPictureDownloadTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        NLBaseAlert::resetTips();
        mAlbum = std::make_shared<platform::PicturesFolderAlbum>(mPictures.path());
        mPrevious = platform::PhotoAlbum::setShared(mAlbum);
        makeDelegate().didFinishLaunchingWithOptions({});
    }

    void TearDown() override
    {
        platform::PhotoAlbum::setShared(mPrevious);
        NLBaseAlert::resetTips();
        ShellFixture::TearDown();
    }

    void finish(const QVariantMap &info, const std::optional<QByteArray> &body,
                const std::optional<HttpError> &error = std::nullopt)
    {
        HttpRequest request(QUrl(QStringLiteral("http://img.dravik.example/a.png")));
        request.setUserInfo(info);
        mDelegate->WOptionResult(&request, body, error);
    }

    QStringList savedFiles() const { return QDir(mPictures.path()).entryList(QDir::Files); }

    QTemporaryDir mPictures;
    std::shared_ptr<platform::PicturesFolderAlbum> mAlbum;
    std::shared_ptr<platform::PhotoAlbum> mPrevious;
};

TEST_F(ShellPictureDownloadTest, SavingWritesThePictureIntoTheAlbum)
{
    finish({{QStringLiteral("use"), 0}}, pngBytes());
    ASSERT_EQ(savedFiles().size(), 1);
    EXPECT_EQ(QImage(mPictures.filePath(savedFiles().first())).size(), QSize(8, 8));
    EXPECT_EQ(tips(), QStringList{QStringLiteral("图片已经保存到相册！")});

    // A second save the same second gets a name of its own.
    finish({{QStringLiteral("use"), 0}}, pngBytes());
    EXPECT_EQ(savedFiles().size(), 2);
}

TEST_F(ShellPictureDownloadTest, AnAnswerThatIsNoPictureIsAFailedDownload)
{
    // An error page or nothing at all: neither saved nor mailed.
    for (const int use : {0, 1}) {
        for (const QByteArray &body : {QByteArray("<html>404</html>"), QByteArray()}) {
            SCOPED_TRACE(use);
            NLBaseAlert::resetTips();
            finish({{QStringLiteral("use"), use}}, body);
            EXPECT_TRUE(savedFiles().isEmpty());
            EXPECT_EQ(tips(), QStringList{QStringLiteral("下载图片失败！")});
        }
    }
}

TEST_F(ShellPictureDownloadTest, MailingWithoutAComposerSaysSo)
{
    finish({{QStringLiteral("use"), 1}}, pngBytes());
    EXPECT_EQ(tips(), QStringList{QStringLiteral("你不能发送邮件,请检查你的配置")});
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(ShellPictureDownloadTest, FailuresAndOtherPurposes)
{
    finish({{QStringLiteral("use"), 2}}, pngBytes());
    finish({}, pngBytes());
    EXPECT_TRUE(tips().isEmpty());
    EXPECT_TRUE(savedFiles().isEmpty());

    HttpError error;
    error.kind = HttpError::Kind::Transport;
    finish({{QStringLiteral("use"), 0}}, std::nullopt, error);
    EXPECT_EQ(tips(), QStringList{QStringLiteral("下载图片失败！")});
    EXPECT_TRUE(savedFiles().isEmpty());
}
