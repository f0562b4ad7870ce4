/*
 * Runs the store of saved cities against SQLite files in a test home and a fake weather service,
 * and checks what reaches the records, the delegates and the file. A typical test starts the
 * service, opens the store with openStore(), adds a record made by city(), sets a delegate and
 * calls StartGetWeatherData(). The current conditions and the city page then end separately, so a
 * test waits for both before it looks at states or errors. Answers are read on the global thread
 * pool after their download, and several tests hold that pool to look at the moment between the
 * two.
 */
#include "WeatherFixture.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/NotificationCenter.h"
#include "weather/UCityInfoUpdateDelegate.h"
#include "weather/ZASIQueueManager.h"
#include "weather/ZWQueueOption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThreadPool>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Sets the name and the id only. The tests keep the returned pointer, since the states, weather
// and errors of a download are read from that record.
UCityInfoPtr city(const QString &name, const QString &id)
{
    auto c = std::make_shared<UCityInfo>();
    c->mCityName = name;
    c->mCityID = id;
    return c;
}

// Counts the ends apart from the errors: an empty error after one end means success, while a count
// of 0 means that nobody was told. A later end overwrites the error of an earlier one.
struct RecordingDelegate : UCityInfoUpdateDelegate
{
    std::optional<WeatherError> skError, pageError;
    int skEnds = 0, pageEnds = 0;
    void CityInfoUpdateSKFinish(UCityInfo *, const std::optional<WeatherError> &error) override
    {
        ++skEnds;
        skError = error;
    }
    void CityInfoUpdateYuBaoFinish(UCityInfo *, const std::optional<WeatherError> &error) override
    {
        ++pageEnds;
        pageError = error;
    }
};

} // namespace

class UserCityManagerTest : public WeatherFixture
{
};

// An empty store answers -1 as its highest sort number, so the first city gets 0 and the next two
// get 1 and 2. Removing the first must close the gap: 1 and 2 become 0 and 1 in the file too.
TEST_F(UserCityManagerTest, SortNumbersFollowTheList)
{
    UserCityManager *store = openStore();
    EXPECT_EQ(store->MaxSortID(), -1);
    ASSERT_EQ(store->AddCityFromUserCity(city(u"北京"_s, u"1"_s)), UserCityManager::Added);
    EXPECT_EQ(store->objectFromIndex(0)->mSortID, 0);
    ASSERT_EQ(store->AddCityFromUserCity(city(u"上海"_s, u"2"_s)), UserCityManager::Added);
    ASSERT_EQ(store->AddCityFromUserCity(city(u"长沙"_s, u"3"_s)), UserCityManager::Added);
    // A second object with the same name and id counts as stored, so the comparison goes by
    // content and not by pointer. Neither this refusal nor the null one adds an entry.
    EXPECT_EQ(store->AddCityFromUserCity(city(u"长沙"_s, u"3"_s)), UserCityManager::AlreadyStored);
    EXPECT_EQ(store->AddCityFromUserCity(nullptr), UserCityManager::NoCity);
    EXPECT_EQ(store->objectFromIndex(2)->mSortID, 2);

    EXPECT_EQ(store->removeAtIndex(0), 0);
    // Only two cities are left, so index 9 names none. The result is 0 as for a real removal and
    // therefore doesn't tell the two apart; the count after the reload does.
    EXPECT_EQ(store->removeAtIndex(9), 0);
    // Reopened from the file: the other two, in order, numbered 0 and 1.
    store->closeUserCitysDb();
    ASSERT_TRUE(store->initUserCitysDb());
    ASSERT_EQ(store->count(), 2);
    EXPECT_EQ(store->objectFromIndex(0)->mCityName, u"上海"_s);
    EXPECT_EQ(store->objectFromIndex(0)->mSortID, 0);
    EXPECT_EQ(store->objectFromIndex(1)->mCityName, u"长沙"_s);
    EXPECT_EQ(store->objectFromIndex(1)->mSortID, 1);
    EXPECT_TRUE(store->objectFromIndex(1)->bDBFlag);
}

// A table with just three columns must open with its row intact, and a record that has since been
// given weather data must be writable to it.
TEST_F(UserCityManagerTest, AnOlderTableKeepsItsCity)
{
    const QString path = UserCityManager::defaultCenter()->userCitysDbPath();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE user_citydb (id INTEGER PRIMARY KEY, cityname TEXT, cityid TEXT);"
                           "INSERT INTO user_citydb (cityname, cityid) VALUES ('长沙', '101250101');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the store opens the same file, so that this connection holds no lock on it.
    sqlite3_close(db);
    UserCityManager *store = openStore();
    ASSERT_EQ(store->count(), 1);
    EXPECT_EQ(store->objectFromIndex(0)->mCityID, u"101250101"_s);
    store->objectFromIndex(0)->CreateCWData();
    EXPECT_TRUE(store->updateUCityInfo(store->objectFromIndex(0).get()));
}

TEST_F(UserCityManagerTest, AFileThatIsNotADatabaseIsSetAside)
{
    const QString path = UserCityManager::defaultCenter()->userCitysDbPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content matters: SQLite takes an empty file for a new database, whereas 4096 bytes
    // without its header are refused as not being one.
    file.write(QByteArray(4096, 'x'));
    file.close();
    UserCityManager *store = openStore();
    EXPECT_TRUE(store->isAvailable());
    EXPECT_EQ(store->AddCityFromUserCity(city(u"北京"_s, u"1"_s)), UserCityManager::Added);
    // The unreadable file is renamed, not deleted, and the store works on with a new one under the
    // usual path.
    EXPECT_TRUE(QFile::exists(path + u".broken"_s));
}

TEST_F(UserCityManagerTest, AnswersBecomeTheRecord)
{
    auto routes = startService();
    UserCityManager *store = openStore();
    RecordingDelegate delegate;
    UCityInfoPtr c = city(u"长沙"_s, u"101250101"_s);
    ASSERT_EQ(store->AddCityFromUserCity(c), UserCityManager::Added);
    // Set before the start, so that no end can be missed.
    c->mUpdateDelegate = &delegate;
    c->StartGetWeatherData();
    ASSERT_TRUE(test::waitUntil([&] { return delegate.skEnds == 1 && delegate.pageEnds == 1; }));
    EXPECT_FALSE(delegate.skError);
    EXPECT_FALSE(delegate.pageError);
    EXPECT_EQ(c->bUpdataSK, UCityInfo::Done);
    EXPECT_EQ(c->bUpdataCM, UCityInfo::Done);
    // One start makes one request for each of the two answers.
    EXPECT_EQ(routes.currentConditions->hits(), 1);
    EXPECT_EQ(routes.cityPage->hits(), 1);
    EXPECT_TRUE(store->lastUpdateDate().isValid());
    // Written back: a reload reads the same record.
    store->closeUserCitysDb();
    ASSERT_TRUE(store->initUserCitysDb());
    ASSERT_TRUE(store->objectFromIndex(0)->mCWData);
    // Compares the contents, not pointers: the left side was read back from the file, the right
    // side is the record that the answers filled.
    EXPECT_EQ(*store->objectFromIndex(0)->mCWData, *c->mCWData);
}

// The id picks the answer that the fake service gives. The two downloads fail independently: for
// 900000001 the conditions end with -101 while the page still ends as Done.
TEST_F(UserCityManagerTest, BadAnswersFailWithTheirCodes)
{
    startService();
    UserCityManager *store = openStore();
    struct Case
    {
        QString id;
        int skCode;
        QString pageDomain;
        int pageCode;
    };
    // No temp, a JSON list, not JSON (and a 5 MB page, past the answers'
    // limit: a failed download), a temperature of 999.
    const Case cases[] = {{u"900000001"_s, -101, {}, 0},
                          {u"900000002"_s, -101, {}, 0},
                          {u"900000009"_s, -101, u"network"_s, int(HttpError::Kind::Transport)},
                          {u"900000010"_s, -101, {}, 0}};
    for (const Case &k : cases) {
        RecordingDelegate delegate;
        UCityInfoPtr c = city(u"测试"_s, k.id);
        ASSERT_EQ(store->AddCityFromUserCity(c), UserCityManager::Added);
        c->mUpdateDelegate = &delegate;
        c->StartGetWeatherData();
        // Waits up to 15 seconds, because one of the cases sends a page of several megabytes.
        ASSERT_TRUE(test::waitUntil([&] { return delegate.skEnds == 1 && delegate.pageEnds == 1; }, 15000));
        ASSERT_TRUE(delegate.skError) << qPrintable(k.id);
        EXPECT_EQ(delegate.skError->code, k.skCode);
        EXPECT_EQ(delegate.skError->domain, u"UCityInfo"_s);
        EXPECT_EQ(c->bUpdataSK, UCityInfo::Failed);
        // A code of 0 and an empty domain in the table stand for no error at all, so a missing
        // error is mapped to those values before it is compared.
        EXPECT_EQ(delegate.pageError ? delegate.pageError->code : 0, k.pageCode) << qPrintable(k.id);
        EXPECT_EQ(delegate.pageError ? delegate.pageError->domain : QString(), k.pageDomain) << qPrintable(k.id);
        EXPECT_EQ(c->bUpdataCM, k.pageCode ? UCityInfo::Failed : UCityInfo::Done);
        // The delegate ends with this round of the loop while the city stays in the store, so its
        // address is taken out first.
        c->mUpdateDelegate = nullptr;
    }
}

TEST_F(UserCityManagerTest, EmptyOrOverlongAnswersFailTheirDownload)
{
    auto routes = startService();
    UserCityManager *store = openStore();
    UCityInfoPtr c = city(u"长沙"_s, u"101250101"_s);
    ASSERT_EQ(store->AddCityFromUserCity(c), UserCityManager::Added);
    CWCurrentData previous;
    // A marker in the weather already held: a failed download must leave it in place, which is
    // checked after each case.
    previous.strCityID = u"kept"_s;
    c->mCWData = previous;
    struct Case
    {
        QByteArray body;
        QString domain;
        int skCode, pageCode;
    };
    // An empty answer is read as a page with nothing in it; one past the
    // limit (the fake sends its length first) is stopped as a failed
    // download.
    const QByteArray overlong(ZASIQueueManager::kMaxAnswerBytes + 1, ' ');
    // The empty body does arrive and fails when it is read, so it gets the city's own domain with
    // -101 for the conditions and -102 for the page. The overlong one is never read, and both ends
    // carry the network error.
    const Case cases[] = {{QByteArray(), u"UCityInfo"_s, -101, -102},
                          {overlong, u"network"_s, int(HttpError::Kind::Transport), int(HttpError::Kind::Transport)}};
    for (const Case &k : cases) {
        routes.currentConditions->respond(FakeResponse::bytes(k.body, "application/json"));
        routes.cityPage->respond(FakeResponse::bytes(k.body, "text/html"));
        RecordingDelegate delegate;
        c->mUpdateDelegate = &delegate;
        c->StartGetWeatherData();
        ASSERT_TRUE(test::waitUntil([&] { return delegate.skEnds == 1 && delegate.pageEnds == 1; }));
        ASSERT_TRUE(delegate.skError && delegate.pageError);
        EXPECT_EQ(delegate.skError->domain, k.domain);
        EXPECT_EQ(delegate.skError->code, k.skCode);
        EXPECT_EQ(delegate.pageError->domain, k.domain);
        EXPECT_EQ(delegate.pageError->code, k.pageCode);
        EXPECT_EQ(c->bUpdataSK, UCityInfo::Failed);
        EXPECT_EQ(c->bUpdataCM, UCityInfo::Failed);
        EXPECT_EQ(c->mCWData->strCityID, u"kept"_s);
        c->mUpdateDelegate = nullptr;
    }
}

TEST_F(UserCityManagerTest, TheQueueEndIsToldOnceTheAnswersAreTaken)
{
    startService();
    UserCityManager *store = openStore();
    UCityInfoPtr c = city(u"长沙"_s, u"101250101"_s);
    ASSERT_EQ(store->AddCityFromUserCity(c), UserCityManager::Added);
    // The answers are read on a worker; the queue runs empty before they
    // are taken, and its end waits for them.
    QObject observer;
    QList<std::pair<int, int>> statesAtEnd;
    // Notes both states at the moment of the notification. Had it been sent as soon as the queue
    // ran empty, an answer still being read would show up here as not yet Done.
    platform::NotificationCenter::defaultCenter()->addObserver(
        &observer, u"AllWOptionFinish"_s,
        [&](const platform::Notification &) { statesAtEnd.append({c->bUpdataSK, c->bUpdataCM}); });
    c->StartGetWeatherData();
    ASSERT_TRUE(test::waitUntil([&] { return !statesAtEnd.isEmpty(); }));
    EXPECT_EQ(statesAtEnd.first(), std::make_pair(int(UCityInfo::Done), int(UCityInfo::Done)));
    EXPECT_EQ(store->pendingReads(), 0);
    // Leaves time for a second notification, which must not come.
    QTest::qWait(50);
    EXPECT_EQ(statesAtEnd.size(), 1);
}

TEST_F(UserCityManagerTest, ACancelDropsTheAnswersBeingRead)
{
    startService();
    UserCityManager *store = openStore();
    RecordingDelegate delegate;
    UCityInfoPtr c = city(u"长沙"_s, u"101250101"_s);
    ASSERT_EQ(store->AddCityFromUserCity(c), UserCityManager::Added);
    c->mUpdateDelegate = &delegate;
    c->StartGetWeatherData();
    // Cancelled the moment the first answer is being read.
    ASSERT_TRUE(test::waitUntil([&] { return store->pendingReads() > 0 || delegate.skEnds + delegate.pageEnds > 0; }));
    // An answer may already have been taken before the wait noticed it, so the test compares with
    // the count at the cancel and not with 0.
    const int ends = delegate.skEnds + delegate.pageEnds;
    store->CancelRequestAllWeatherInfo();
    QTest::qWait(200);
    EXPECT_EQ(delegate.skEnds + delegate.pageEnds, ends) << "a dropped answer reaches nobody";
    EXPECT_EQ(store->pendingReads(), 0);
    // No answer will set the states any more, so the cancel itself has to take them out of
    // Running.
    EXPECT_NE(c->bUpdataSK, UCityInfo::Running);
    EXPECT_NE(c->bUpdataCM, UCityInfo::Running);
}

// Answers are read on the pool with what was taken when they were handed
// over: a read that the pool takes up after the settings went (a test's, or
// the program's at its end) reads none of them.
TEST_F(UserCityManagerTest, AnAnswerIsReadWithTheSettingsOfItsHandOver)
{
    const QString first = u"weather.first.example"_s;
    ServiceHosts::setHost(ServiceHosts::Service::Weather, first);
    // Set up by hand instead of with startService(), because the fake site has to be installed
    // under the host chosen above.
    mFake = std::make_unique<FakeService>();
    ASSERT_TRUE(mFake->start());
    mProxy.emplace(mFake->networkProxy());
    FakeWeatherSite::install(*mFake, first);
    UserCityManager *store = openStore();
    RecordingDelegate delegate;
    UCityInfoPtr c = city(u"长沙"_s, u"101250101"_s);
    ASSERT_EQ(store->AddCityFromUserCity(c), UserCityManager::Added);
    c->mUpdateDelegate = &delegate;
    {
        test::HeldPool held;
        c->StartGetWeatherData();
        // Both downloads are over and neither answer has been read, as the held pool starts no
        // work until the block ends.
        ASSERT_TRUE(test::waitUntil([&] { return store->pendingReads() == 2; }));
        // The settings go and others come while the answers wait for the pool.
        mDefaults.reset();
        mDefaults.emplace();
        ServiceHosts::setHost(ServiceHosts::Service::Weather, u"weather.second.example"_s);
    }
    ASSERT_TRUE(test::waitUntil([&] { return delegate.skEnds == 1 && delegate.pageEnds == 1; }));
    EXPECT_FALSE(delegate.pageError);
    const QVariantList lives = c->mCityZSInfo().value(u"dayLiveing"_s).toList();
    ASSERT_FALSE(lives.isEmpty());
    // The picture address is built while the page is read. With the settings of that later moment
    // it would begin with the second host.
    EXPECT_TRUE(lives.first().toMap().value(u"imageurl"_s).toString().startsWith(u"http://weather.first.example/"_s))
        << lives.first().toMap().value(u"imageurl"_s).toString().toStdString();
}

TEST_F(UserCityManagerTest, AChartAnswerIsTakenInTurnWithTheOthers)
{
    UserCityManager *store = openStore();
    UCityInfoPtr c = city(u"长沙"_s, u"101250101"_s);
    ASSERT_EQ(store->AddCityFromUserCity(c), UserCityManager::Added);
    const QByteArray chart = "<sk><t>12</t></sk>";
    {
        test::HeldPool held;
        // Hands the answer over directly, as a finished download would, so this test needs no
        // service.
        store->WOptionResult(ZWQueueOption::Option(c, UCityInfo::Chart), chart, std::nullopt);
        // Not taken on the spot: it waits for the pool like the other answers.
        EXPECT_EQ(store->pendingReads(), 1);
        EXPECT_TRUE(c->mSKQTData.isEmpty());
    }
    ASSERT_TRUE(test::waitUntil([&] { return store->pendingReads() == 0; }));
    EXPECT_EQ(c->mSKQTData, chart);
    EXPECT_EQ(c->bUpdataCQT, UCityInfo::Done);

    // One being read when the downloads are cancelled is dropped like them.
    {
        test::HeldPool held;
        store->WOptionResult(ZWQueueOption::Option(c, UCityInfo::Chart), "<sk>late</sk>", std::nullopt);
        // The second chart differs from the first, so the last check can tell whether the dropped
        // answer was stored after all.
        store->CancelRequestAllWeatherInfo();
    }
    // Waiting for the pool runs no events on this thread. A result sent back by the worker would
    // arrive only in the next turn of the event loop, so that turn is awaited too.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(test::nextTurnPassed());
    EXPECT_EQ(c->mSKQTData, chart);
}

TEST_F(UserCityManagerTest, TheDatabasesAreTheUsersAlone)
{
    // With this mask a plainly created file is readable by everyone (0666 becomes 0644), so the
    // result depends on the rights the code sets itself.
    const test::ScopedUmask umask(022);
    // The fixture has already made this copy, but under the mask in force then; it is made again
    // under the one set here.
    ASSERT_TRUE(WDUtility::updateSYSDatabase());
    UserCityManager *store = openStore();
    ASSERT_EQ(store->AddCityFromUserCity(city(u"长沙"_s, u"101250101"_s)), UserCityManager::Added);
    const QStringList open = test::entriesOpenToOthers(mHome->path());
    EXPECT_TRUE(open.isEmpty()) << open.join(u'\n').toStdString();
}

TEST_F(UserCityManagerTest, ANetworkErrorReachesTheDelegate)
{
    auto routes = startService();
    // Only the conditions break off. The city page keeps its usual answer, so the wait below looks
    // at the conditions alone.
    routes.currentConditions->respond(FakeResponse(200, "{}").withResetAfter(0));
    UserCityManager *store = openStore();
    RecordingDelegate delegate;
    UCityInfoPtr c = city(u"长沙"_s, u"101250101"_s);
    ASSERT_EQ(store->AddCityFromUserCity(c), UserCityManager::Added);
    CWCurrentData previous;
    previous.strCityID = u"kept"_s;
    c->mCWData = previous;
    c->mUpdateDelegate = &delegate;
    c->StartGetWeatherData();
    ASSERT_TRUE(test::waitUntil([&] { return delegate.skEnds == 1; }));
    ASSERT_TRUE(delegate.skError);
    EXPECT_EQ(delegate.skError->domain, u"network"_s);
    EXPECT_EQ(c->bUpdataSK, UCityInfo::Failed);
}

TEST_F(UserCityManagerTest, AnswersForARemovedCityAreDropped)
{
    startService();
    // Holds the answers back for 100 ms so that the city is gone before they come. The wait of 400
    // ms below is long enough for them to have arrived.
    FakeWeatherSite::setDelayMs(100);
    UserCityManager *store = openStore();
    RecordingDelegate delegate;
    UCityInfoPtr c = city(u"长沙"_s, u"101250101"_s);
    ASSERT_EQ(store->AddCityFromUserCity(c), UserCityManager::Added);
    c->mUpdateDelegate = &delegate;
    c->StartGetWeatherData();
    ASSERT_EQ(store->removeAtIndex(0), 0);
    QTest::qWait(400);
    EXPECT_EQ(delegate.skEnds, 0);
    EXPECT_FALSE(c->mCWData);
}
