#include "WeatherFixture.h"
#include "forum/rules/BBSParserCenter.h"
#include "foundation/PropertyList.h"
#include "foundation/net/ServiceHosts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThreadPool>

#include <cstdio>

using namespace Qt::StringLiterals;

// A program that quits while answers are still being read on the thread
// pool ends at once: the application object waits for the pool, so what
// runs there reads none of the settings that have gone by then, and what is
// still queued there is dropped.

namespace {

constexpr const char *kChildVariable = "DRAVIK_QUIT_WITH_READS_CHILD";
constexpr int kCities = 40;

// A city page with a long tail of other content: some tenths of a second
// to read.
QByteArray longCityPage(const QString &id, const QDateTime &now)
{
    QByteArray page = FakeWeatherSite::cityPage(id, now);
    QByteArray tail;
    for (int i = 0; i < 11000; ++i)
        tail += "<div class=\"pad\"><p>" + QByteArray(60, 'x') + "</p></div>\n";
    tail += "</body>";
    return page.replace(QByteArray("</body>"), tail);
}

// A rule file of a higher version, near the longest one taken.
QByteArray longRuleFile()
{
    QVariantList filler;
    for (int i = 0; i < 10000; ++i)
        filler.append(u"rule text %1 "_s.arg(i).repeated(3));
    const QVariantMap tree{{u"version"_s, 99}, {u"topic"_s, QVariantMap()}, {u"content"_s, QVariantMap()},
                           {u"filler"_s, filler}};
    return PropertyList::serialize(tree);
}

} // namespace

// The child's side: it starts the reads, says so, and lets the program end
// as a test program does, its settings gone before the application object.
class QuitWithReadsChild : public WeatherFixture
{
protected:
    void TearDown() override
    {
        mProxy.reset();
        if (mFake)
            mFake->stop();
        mFake.reset();
        mClock.reset();
        mDefaults.reset();
    }
};

TEST_F(QuitWithReadsChild, StartsReadsAndQuits)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "run by QuitWithReads";
    FakeWeatherSite::Routes routes = startService();
    routes.cityPage->handle([when = platform::Clock::now()](const FakeRequest &request) {
        return FakeResponse::bytes(longCityPage(request.captures().value(0), when), "text/html; charset=utf-8");
    });
    ServiceHosts::setScheme(ServiceHosts::Service::Maker, u"http"_s);
    mFake->route("GET", ServiceHosts::makerHost(), BBSParserCenter::updateUrl().path())
        ->respond(FakeResponse::bytes(longRuleFile(), "application/xml"));
    // A busy machine: one read at a time, the others wait in the queue. The
    // one thread is held until every answer has been handed over.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    test::HeldPool held;

    UserCityManager *store = openStore();
    for (int i = 0; i < kCities; ++i) {
        auto c = std::make_shared<UCityInfo>();
        c->mCityName = u"城市%1"_s.arg(i);
        c->mCityID = QString::number(101250101 + i);
        ASSERT_EQ(store->AddCityFromUserCity(c), UserCityManager::Added);
        c->StartGetWeatherData();
    }
    // The process's centre lives as long as the process.
    auto *center = new BBSParserCenter(false);
    center->backgroundUpdateConfig();
    ASSERT_TRUE(test::waitUntil([&] { return center->isReadingAnswer() && store->pendingReads() == 2 * kCities; },
                                60000));
    held.release();
    std::fputs("reads in flight\n", stdout);
    std::fflush(stdout);
}

TEST(QuitWithReads, TheProgramEndsWithinASecond)
{
    if (!qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "the child";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), u"1"_s);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=QuitWithReadsChild.*"_s});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    const QDeadlineTimer deadline(120000);
    while (!out.contains("reads in flight") && child.state() == QProcess::Running && !deadline.hasExpired()) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("reads in flight")) << out.constData() << child.readAllStandardError().constData();
    QElapsedTimer ending;
    ending.start();
    const bool ended = child.waitForFinished(30000);
    const qint64 took = ending.elapsed();
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_LT(took, 1000);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().constData()
                                   << child.readAllStandardError().constData();
}
