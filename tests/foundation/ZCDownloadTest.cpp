#include "foundation/net/ZCDownload.h"

#include "NetFakeFixture.h"

#include <gtest/gtest.h>

namespace {

class Recorder : public ZCDownloadDelegate
{
public:
    void ZCDownload(::ZCDownload *, const std::optional<QByteArray> &result, const std::optional<HttpError> &error) override
    {
        bodies.append(result);
        errors.append(error);
    }
    QList<std::optional<QByteArray>> bodies;
    QList<std::optional<HttpError>> errors;
};

} // namespace

TEST(NetZCDownload, NoDownloaderWithoutAnAddress)
{
    EXPECT_EQ(ZCDownload::initWithURL(QUrl()), nullptr);
}

using NetZCDownloadFake = NetFakeFixture;

TEST_F(NetZCDownloadFake, OnlyTheCurrentRequestReports)
{
    auto route = mFake.route("GET", "maker.dravik.example", "/file");
    route->respondSequence({htmlBytes("first").withDelay(200), htmlBytes("second")});
    std::unique_ptr<ZCDownload> download(ZCDownload::initWithURL(QUrl(QStringLiteral("http://maker.dravik.example/file"))));
    ASSERT_TRUE(download);
    Recorder recorder;
    download->setDelegate(&recorder);
    download->startDownload();
    ASSERT_TRUE(mFake.waitForRequests(1));
    download->startDownload();
    ASSERT_TRUE(test::waitUntil([&] { return !recorder.bodies.isEmpty(); }));
    test::waitUntil([] { return false; }, 400);
    ASSERT_EQ(recorder.bodies.size(), 1);
    EXPECT_EQ(recorder.bodies.first(), QByteArray("second"));
    EXPECT_FALSE(recorder.errors.first().has_value());
    EXPECT_EQ(download->connection()->timeOutSeconds(), 25.0);
}
