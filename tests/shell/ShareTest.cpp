// Sharing: the notification's media table, the share sheet's content, the
// result shown, the registration, and the sign-in list.

#include "RecordingShareClient.h"
#include "ShellFixture.h"

#include "foundation/PropertyList.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

void postShare(const QVariant &object, const QVariantMap &info)
{
    platform::NotificationCenter::defaultCenter()->post(QString::fromLatin1(BBSDelegate::kShareNotification), object,
                                                        info);
}

QImage smallPicture()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

class ShellShareTest : public ShellFixture
{
protected:
    AppDelegate &launched(const QString &shareKey = QString())
    {
        EditionConfig edition = config();
        if (!shareKey.isNull())
            edition.setValue(EditionConfig::kShareAppKey, shareKey);
        AppDelegate &delegate = makeDelegate(edition);
        delegate.didFinishLaunchingWithOptions({});
        return delegate;
    }

    ScopedShareClient mShare;
};

TEST_F(ShellShareTest, TheNotificationPicksTheMediaKind)
{
    QTemporaryDir dir;
    const QString gifPath = dir.filePath(QStringLiteral("smile.gif"));
    {
        QFile gif(gifPath);
        ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
        gif.write("GIF89a-bytes");
    }
    struct Case
    {
        const char *name;
        QVariant object;
        QVariantMap info;
        int kind;
        platform::ShareAttachment::Kind attachment;
        QString content;
    };
    const QString text = QStringLiteral("看看这个帖子");
    const QList<Case> cases{
        {"text without picture", text, {{QStringLiteral("content"), QStringLiteral("ignored")}}, 2,
         platform::ShareAttachment::Kind::None, text},
        {"picture object", QVariant(smallPicture()), {{QStringLiteral("content"), text}}, 1,
         platform::ShareAttachment::Kind::Data, text},
        {"web picture path", text, {{QStringLiteral("path"), QStringLiteral("http://img.dravik.example/a.jpg")}}, 1,
         platform::ShareAttachment::Kind::Address, text},
        {"local picture path", text, {{QStringLiteral("path"), QStringLiteral("/tmp/a.jpg")}}, 1,
         platform::ShareAttachment::Kind::LocalPath, text},
        {"animated picture", text, {{QStringLiteral("path"), gifPath}, {QStringLiteral("gif"), true}}, 7,
         platform::ShareAttachment::Kind::Data, text},
        {"gif flag without picture", text, {{QStringLiteral("gif"), true}}, 2, platform::ShareAttachment::Kind::None,
         text},
    };
    launched();
    for (const Case &c : cases) {
        mShare.client().shares.clear();
        postShare(c.object, c.info);
        ASSERT_EQ(mShare.client().shares.size(), 1) << c.name;
        const platform::ShareContent &share = mShare.client().shares.first();
        EXPECT_EQ(share.mediaType, c.kind) << c.name;
        EXPECT_EQ(share.image.kind, c.attachment) << c.name;
        EXPECT_EQ(share.content, c.content) << c.name;
        EXPECT_EQ(share.title, QStringLiteral("岫原之家")) << c.name;
    }

    mShare.client().shares.clear();
    postShare(QStringLiteral("x"), {{QStringLiteral("path"), gifPath}, {QStringLiteral("gif"), true}});
    ASSERT_EQ(mShare.client().shares.size(), 1);
    EXPECT_EQ(mShare.client().shares.first().image.data, QByteArray("GIF89a-bytes"));
    EXPECT_EQ(mShare.client().shares.first().image.fileName, QStringLiteral("smile.gif"));
    EXPECT_EQ(mShare.client().shares.first().image.mimeType, QStringLiteral("gif"));
}

TEST_F(ShellShareTest, ObjectsThatAreNeitherTextNorPictureAreIgnored)
{
    launched();
    postShare(42, {{QStringLiteral("content"), QStringLiteral("x")}});
    postShare(QVariant(), {{QStringLiteral("content"), QStringLiteral("x")}});
    EXPECT_TRUE(mShare.client().shares.isEmpty());
}

TEST_F(ShellShareTest, TheShortFormAndTheDefaultLink)
{
    AppDelegate &delegate = launched();
    delegate.shareSDKWithView(nullptr, QRect(), 2, QStringLiteral("正文"), QString(), QImage());
    delegate.shareSDKWithView(nullptr, QRect(), 2, QString(), QStringLiteral("http://bbs.dravik.example/t/1"), QImage());
    delegate.shareSDKWithView(nullptr, QRect(), 2, QStringLiteral("正文"), QString(), smallPicture());
    ASSERT_EQ(mShare.client().shares.size(), 3);
    const platform::ShareContent &text = mShare.client().shares.at(0);
    EXPECT_EQ(text.mediaType, 0);
    EXPECT_EQ(text.url, BBSDelegate::makerHomePage());
    EXPECT_EQ(text.description, QStringLiteral("正文"));
    const platform::ShareContent &link = mShare.client().shares.at(1);
    EXPECT_EQ(link.mediaType, 1);
    EXPECT_TRUE(link.content.isNull());
    EXPECT_EQ(link.defaultContent, QStringLiteral(""));
    EXPECT_EQ(link.url, QStringLiteral("http://bbs.dravik.example/t/1"));
    // A picture makes it a picture share whatever was asked; it goes as PNG.
    const platform::ShareContent &picture = mShare.client().shares.at(2);
    EXPECT_EQ(picture.mediaType, 1);
    EXPECT_EQ(QImage::fromData(picture.image.data).size(), QSize(4, 4));
    EXPECT_EQ(picture.image.mimeType, QStringLiteral("png"));
}

TEST_F(ShellShareTest, TheResultShowsAsTheStatusMessage)
{
    struct Case
    {
        platform::ShareResult::State state;
        QString error;
        QString shown;
    };
    const QList<Case> cases{
        {platform::ShareResult::State::Success, QString(), QStringLiteral("分享成功")},
        {platform::ShareResult::State::Fail, QStringLiteral("网络错误"), QStringLiteral("网络错误")},
        {platform::ShareResult::State::Fail, QString(), QStringLiteral("分享失败！")},
        {platform::ShareResult::State::Cancel, QString(), QString()},
    };
    for (const Case &c : cases) {
        AppDelegate &delegate = launched();
        mShare.client().answer = {c.state, c.error};
        delegate.shareSDKWithView(nullptr, QRect(), 2, QStringLiteral("正文"), QString(), QImage());
        if (c.shown.isNull()) {
            EXPECT_FALSE(delegate.isMessageShown());
        } else {
            ASSERT_TRUE(delegate.isMessageShown());
            EXPECT_EQ(delegate.tipLabel()->text(), c.shown);
        }
    }
}

TEST_F(ShellShareTest, RegistrationNeedsTheAppKeyAndEachPlatformsValues)
{
    launched();
    EXPECT_TRUE(mShare.client().appKey.isNull());
    EXPECT_TRUE(mShare.client().platforms.isEmpty());

    EditionConfig edition = config();
    edition.setValue(EditionConfig::kShareAppKey, QStringLiteral("0123abcd4567"));
    edition.setValue(EditionConfig::kSinaWeiboAppKey, QStringLiteral("1234567890"));
    edition.setValue(EditionConfig::kSinaWeiboAppSecret, QStringLiteral("secret"));
    edition.setValue(EditionConfig::kWeChatAppID, QStringLiteral("wx0123456789abcdef"));
    AppDelegate &delegate = makeDelegate(edition);
    delegate.didFinishLaunchingWithOptions({});
    EXPECT_EQ(mShare.client().appKey, QStringLiteral("0123abcd4567"));
    ASSERT_EQ(mShare.client().platforms.size(), 2);
    EXPECT_EQ(mShare.client().platforms.at(0).first, int(platform::ShareClient::SinaWeibo));
    EXPECT_EQ(mShare.client().platforms.at(0).second.value(QStringLiteral("redirectUri")).toString(),
              BBSDelegate::makerHomePage());
    EXPECT_EQ(mShare.client().platforms.at(1).first, int(platform::ShareClient::WeChat));
    EXPECT_TRUE(bool(mShare.client().userInfoHandler));
}

TEST_F(ShellShareTest, TheSignInListKeepsOneEntryPerPlatform)
{
    QFile::remove(BBSDelegate::authListCachePath());
    launched(QStringLiteral("0123abcd4567"));
    ASSERT_TRUE(bool(mShare.client().userInfoHandler));
    mShare.client().userInfoHandler(1, {{QStringLiteral("nickname"), QStringLiteral("小岚")}});
    mShare.client().userInfoHandler(10, {{QStringLiteral("nickname"), QStringLiteral("lan")}});
    mShare.client().userInfoHandler(1, {{QStringLiteral("nickname"), QStringLiteral("小舟")}});

    const std::optional<QVariant> stored = PropertyList::readFile(BBSDelegate::authListCachePath());
    ASSERT_TRUE(stored);
    const QVariantList list = stored->toList();
    ASSERT_EQ(list.size(), 2);
    const QVariantMap sina = list.at(0).toMap();
    EXPECT_EQ(sina.value(QStringLiteral("type")).toInt(), 1);
    EXPECT_EQ(sina.value(QStringLiteral("title")).toString(), QStringLiteral("新浪微博"));
    EXPECT_EQ(sina.value(QStringLiteral("username")).toString(), QStringLiteral("小舟"));
    EXPECT_EQ(list.at(1).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Facebook"));
    EXPECT_EQ(BBSDelegate::sharePlatformTitle(99), QStringLiteral("未知"));
}

TEST_F(ShellShareTest, TheDelayedShareWaitsASecondAndNeedsSomethingToShare)
{
    platform::ScopedTimeScale scale(0.01);
    AppDelegate &delegate = launched();
    delegate.delayShareSDKWithView(nullptr, QRect(1, 2, 3, 4), 2, QString(), QStringLiteral("http://x.example/"),
                                   QImage());
    delegate.delayShareSDKWithView(nullptr, QRect(1, 2, 3, 4), 2, QStringLiteral("正文"), QString(), QImage());
    EXPECT_TRUE(mShare.client().shares.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return !mShare.client().shares.isEmpty(); }, 2000));
    QCoreApplication::processEvents();
    ASSERT_EQ(mShare.client().shares.size(), 1);
    EXPECT_EQ(mShare.client().shares.first().content, QStringLiteral("正文"));
    EXPECT_EQ(mShare.client().shares.first().mediaType, 0);
}

TEST_F(ShellShareTest, ADelayedShareWhoseViewWentAwayIsDropped)
{
    platform::ScopedTimeScale scale(0.01);
    AppDelegate &delegate = launched();
    auto *anchor = new QWidget;
    delegate.delayShareSDKWithView(anchor, QRect(1, 2, 3, 4), 2, QStringLiteral("走了"), QString(), QImage());
    delete anchor; // its screen closed within the second
    QWidget kept;
    delegate.delayShareSDKWithView(&kept, QRect(1, 2, 3, 4), 2, QStringLiteral("还在"), QString(), QImage());
    ASSERT_TRUE(test::waitUntil([&] { return !mShare.client().shares.isEmpty(); }, 2000));
    QTest::qWait(50);
    ASSERT_EQ(mShare.client().shares.size(), 1);
    EXPECT_EQ(mShare.client().shares.first().content, QStringLiteral("还在"));
}
