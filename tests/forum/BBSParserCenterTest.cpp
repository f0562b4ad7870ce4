/*
 * Checks how BBSParserCenter finds rules in its tree, which addresses it accepts, and how it loads
 * and refreshes the rule file. The path tests hand a tree over with setShell and walk it. The
 * refresh tests write a shipped file and perhaps a working copy, call loadShell, which also starts
 * a request when one is due, and wait until isUpdating turns false. Tree, working copy and stored
 * date are then compared together, since an accepted answer has to change them in step and a
 * refused one must leave them alone. Time comes from a settable clock and answers from a fake
 * service.
 */
#include "forum/rules/BBSParserCenter.h"

#include "FakeService.h"
#include "support/TestSupport.h"
#include "foundation/PropertyList.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Builds a small but complete rule tree. Version decides which tree wins, and hotName marks a tree
// so that two with the same version can be told apart.
QVariantMap ruleFile(qlonglong version, const QString &hotName = u"热帖"_s)
{
    QVariantMap hot{{u"url"_s, u"{{value:http://bbs.dravik.example/hotArticle.jsp}}-|-"_s},
                    {u"name"_s, QString(u"{{value:"_s + hotName + u"}}-|-"_s)}};
    // Only the first wrapper has an item entry, which lets the tests see which element of the
    // array a path reached.
    QVariantMap wrapA{{u"path"_s, u"{{xpath://ul}}-|-{{getscope:list:x}}"_s},
                      {u"item"_s, QVariantMap{{u"url"_s, u"{{xpath://a}}-|-{{getscope:attr:href}}"_s}}}};
    QVariantMap wrapB{{u"path"_s, u"{{xpath://ol}}-|-{{getscope:list:x}}"_s}};
    // The count is a number among texts, for the lookup that has to turn another kind of object
    // into a text.
    return QVariantMap{
        {u"version"_s, version},
        {u"topic"_s, QVariantMap{{u"hot"_s, hot}, {u"count"_s, 3}}},
        {u"content"_s, QVariantMap{{u"posters"_s, QVariantList{wrapA, wrapB}}}},
    };
}

// ------------------------------------------------------------------- paths

class RulesPaths : public testing::Test
{
protected:
    // Gives the tree directly instead of calling loadShell, so these tests depend on no rule file.
    RulesPaths() { mCenter.setShell(ruleFile(4)); }
    BBSParserCenter mCenter{false};
};

TEST_F(RulesPaths, WalksDictionariesAndArrays)
{
    EXPECT_EQ(mCenter.currentVersion(), 4);
    EXPECT_EQ(mCenter.stringForPath(u"/topic/hot/name"_s), u"{{value:热帖}}-|-"_s);

    // The star stands for all values of the dictionary, here hot and count, hence two.
    const auto all = mCenter.itemsForPath(u"/topic/*"_s);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), 2);

    // In an array a component is an index counted from 0, so 1 reaches the second wrapper.
    const QVariant second = mCenter.objectForPath(u"/content/posters/1"_s, QVariant());
    EXPECT_EQ(second.toMap().value(u"path"_s).toString(), u"{{xpath://ol}}-|-{{getscope:list:x}}"_s);
    // A non-numeric component is index 0; past the end is nothing.
    const QVariant first = mCenter.objectForPath(u"/content/posters/x"_s, QVariant());
    EXPECT_TRUE(first.toMap().contains(u"item"_s));
    EXPECT_FALSE(mCenter.objectForPath(u"/content/posters/2"_s, QVariant()).isValid());
    EXPECT_FALSE(mCenter.objectForPath(u"/content/posters/-1"_s, QVariant()).isValid());

    // Relative to a wrapper.
    EXPECT_EQ(mCenter.stringForPath(u"/item/url"_s, first), u"{{xpath://a}}-|-{{getscope:attr:href}}"_s);
    // No leading slash: the container itself. A lone slash looks up the empty key.
    EXPECT_EQ(mCenter.objectForPath(u"path"_s, second), second);
    EXPECT_FALSE(mCenter.objectForPath(u"/"_s, QVariant()).isValid());
    // A text stays the answer whatever follows.
    EXPECT_EQ(mCenter.stringForPath(u"/topic/hot/name/more"_s), u"{{value:热帖}}-|-"_s);
    // Other objects by their description; absent is null.
    EXPECT_EQ(mCenter.stringForPath(u"/topic/count"_s), u"3"_s);
    // An absent entry gives a null text, which callers can tell from an entry that exists but is
    // empty.
    EXPECT_TRUE(mCenter.stringForPath(u"/topic/none"_s).isNull());
    // Without the star a path to a dictionary is no list, and the optional stays empty where a
    // list of no items might be expected.
    EXPECT_FALSE(mCenter.itemsForPath(u"/topic/hot"_s).has_value());
}

TEST_F(RulesPaths, NodesAndAddresses)
{
    // The text at the path comes back parsed, and a path that leads nowhere gives a null pointer
    // instead of an empty rule.
    const auto name = mCenter.nodeForPath(u"/topic/hot/name"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value(), u"热帖"_s);
    EXPECT_EQ(mCenter.nodeForPath(u"/topic/missing"_s), nullptr);
    EXPECT_EQ(mCenter.forumAddressForPath(u"/topic/hot/url"_s), u"http://bbs.dravik.example/hotArticle.jsp"_s);

    // QVariantMap::value returns a copy, so the changed topic has to be put back into the tree and
    // the tree handed to the center again.
    QVariantMap tree = ruleFile(4);
    QVariantMap topic = tree.value(u"topic"_s).toMap();
    topic[u"focus"_s] = QVariantMap{{u"url"_s, u"{{value:http://bbs.dravik.example.evil.test/}}-|-"_s}};
    tree[u"topic"_s] = topic;
    mCenter.setShell(tree);
    // The rule is well formed and yields an address, but its host merely begins with the forum's
    // name. The address is therefore checked after evaluation, and the result is null.
    EXPECT_TRUE(mCenter.forumAddressForPath(u"/topic/focus/url"_s).isNull());
}

TEST(RulesAddresses, OnlyConfiguredForumHosts)
{
    // Both are in place before the hosts are read, because the end of this test changes the forum
    // host and later tests need the usual one.
    test::ScopedHome home;
    platform::ScopedUserDefaults defaults;
    // The scheme has to be http or https and the whole host has to match. A forum name before an @
    // is user information, in a query it is only data, and with letters put in front it is another
    // host, so these rows are refused.
    struct Case
    {
        QString address;
        bool allowed;
    } cases[] = {
        {u"http://bbs.dravik.example/list-free-1.shtml"_s, true},
        {u"https://m.dravik.example/"_s, true},
        {u"http://www.dravik.example/x"_s, true},
        {u"http://bbs.dravik.example.evil.test/"_s, false},
        {u"http://evilbbs.dravik.example/"_s, false},
        {u"http://bbs.dravik.example@evil.test/"_s, false},
        {u"http://evil.test/?u=http://bbs.dravik.example/"_s, false},
        {u"ftp://bbs.dravik.example/"_s, false},
        {u"javascript:alert(1)//bbs.dravik.example"_s, false},
        {u"/relative/path"_s, false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(BBSParserCenter::isAllowedAddress(c.address), c.allowed);
    }
    // The hosts follow the settings.
    ServiceHosts::setHost(ServiceHosts::Service::Forum, u"forum.example.org"_s);
    EXPECT_TRUE(BBSParserCenter::isAllowedAddress(u"http://forum.example.org/a"_s));
    // Setting a host replaces the former one, so the address that passed in the table is now
    // refused.
    EXPECT_FALSE(BBSParserCenter::isAllowedAddress(u"http://bbs.dravik.example/a"_s));
}

// ----------------------------------------------------------- file and refresh

class RulesRefresh : public testing::Test
{
protected:
    // A failed assertion here keeps the test body from running. The service is started before its
    // proxy is asked for, and the scheme is changed before the tests send a request.
    void SetUp() override
    {
        ASSERT_TRUE(mResources.isValid());
        ASSERT_TRUE(mFake.start());
        // Requests go through the fake service as a proxy, so the host names in the addresses need
        // not exist.
        mManager.setProxy(mFake.networkProxy());
        // The fake service speaks no TLS.
        ServiceHosts::setScheme(ServiceHosts::Service::Maker, u"http"_s);
        // The path is taken from updateUrl itself, so the route keeps matching if that path
        // changes.
        mRoute = mFake.route("GET", ServiceHosts::makerHost(), BBSParserCenter::updateUrl().path());
    }

    // Writes the file that stands for the one delivered with the application, in the folder that
    // DRAVIK_RESOURCES points to. A failed assertion leaves only this helper, not the calling
    // test.
    void ship(const QVariantMap &tree)
    {
        ASSERT_TRUE(PropertyList::writeFile(QDir(mResources.path()).filePath(u"shell.plist"_s), tree));
    }
    // Takes raw bytes instead of a tree so that damaged files can be placed as well. The file is
    // flushed and closed when it goes out of scope, before the center loads it.
    void placeWorkingCopy(const QByteArray &bytes)
    {
        QFile file(BBSParserCenter::workingCopyPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Reads the version from disk and not from the center. A missing or unreadable file gives -1,
    // and a file without a version gives 0, so the two can be told apart.
    qint64 workingVersion() const
    {
        const auto tree = PropertyList::readFile(BBSParserCenter::workingCopyPath());
        return tree ? tree->toMap().value(u"version"_s).toLongLong() : -1;
    }
    // The center gets a plain pointer to the manager, which belongs to the fixture and so outlives
    // every center a test makes.
    std::unique_ptr<BBSParserCenter> makeCenter()
    {
        auto center = std::make_unique<BBSParserCenter>(false);
        center->setNetworkAccessManager(&mManager);
        center->setRequestTimeoutMs(2000);
        return center;
    }
    // Runs one refresh round to its end.
    bool settle(BBSParserCenter &center)
    {
        // Returns at once when no refresh is under way. The wait is longer than the usual 2
        // seconds allowed for a request, so an unanswered request can end by itself first.
        return test::waitUntil([&center] { return !center.isUpdating(); }, 8000);
    }
    // Gives an invalid variant as long as no date has been stored, which is how the tests
    // recognise a refused answer.
    QVariant storedDate() const
    {
        return platform::UserDefaults::standardUserDefaults().value(QString::fromLatin1(BBSParserCenter::kUpdateDateKey));
    }

    // Members are built in this order and destroyed in reverse. The resource folder has to come
    // before the variable that takes its path, and home and defaults come before whatever may read
    // them.
    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    QTemporaryDir mResources;
    test::ScopedEnv mResourceEnv{"DRAVIK_RESOURCES", mResources.path().toUtf8()};
    // The clock stands still until a test moves it, so stored dates can be compared exactly.
    platform::ScopedClock mClock{QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC)};
    FakeService mFake;
    QNetworkAccessManager mManager;
    std::shared_ptr<FakeRoute> mRoute;
};

TEST_F(RulesRefresh, LoadPrefersTheNewerOfShippedAndWorkingCopy)
{
    // The refresh that loadShell starts gets no usable answer, so the versions below come from the
    // two files alone.
    mRoute->respond(FakeResponse(404));
    struct Case
    {
        const char *name;
        QByteArray working; // empty: none
        qint64 expected;
    } cases[] = {
        {"missing", QByteArray(), 5},
        {"older", PropertyList::serialize(ruleFile(3)), 5},
        {"newer", PropertyList::serialize(ruleFile(9)), 9},
        {"broken", QByteArray("<plist><dict>"), 5},
        {"not a dictionary", PropertyList::serialize(QVariantList{1, 2}), 5},
    };
    ship(ruleFile(5));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round leaves a working copy behind, even when it began without one, and that copy
        // would otherwise decide the next case.
        QFile::remove(BBSParserCenter::workingCopyPath());
        if (!c.working.isEmpty())
            placeWorkingCopy(c.working);
        auto center = makeCenter();
        center->loadShell();
        EXPECT_EQ(center->currentVersion(), c.expected);
        // The choice is also written down: where the shipped file wins, the working copy ends with
        // its version 5, and the newer copy keeps its 9.
        EXPECT_EQ(workingVersion(), c.expected);
        ASSERT_TRUE(settle(*center));
    }
}

TEST_F(RulesRefresh, NoRuleFileAtAllLeavesNoTree)
{
    mRoute->respond(FakeResponse(404));
    auto center = makeCenter();
    center->loadShell();
    // With neither file the tree stays invalid. The version counts as 0 and lookups give null, so
    // callers need no check of their own before asking.
    EXPECT_FALSE(center->shell().isValid());
    EXPECT_EQ(center->currentVersion(), 0);
    EXPECT_EQ(center->nodeForPath(u"/topic/hot/url"_s), nullptr);
    ASSERT_TRUE(settle(*center));
}

TEST_F(RulesRefresh, HigherVersionReplacesTreeAndFile)
{
    ship(ruleFile(5, u"旧"_s));
    // Version 6 against the shipped 5 is what makes the answer acceptable; the names show whose
    // content is in use.
    mRoute->respond(FakeResponse::bytes(PropertyList::serialize(ruleFile(6, u"新"_s)), "application/xml"));
    auto center = makeCenter();
    center->loadShell();
    // Loading starts the refresh by itself, and the shipped tree can be used while the request is
    // under way.
    EXPECT_TRUE(center->isUpdating());
    ASSERT_TRUE(settle(*center));
    EXPECT_EQ(mRoute->hits(), 1);
    EXPECT_EQ(center->currentVersion(), 6);
    EXPECT_EQ(workingVersion(), 6);
    EXPECT_EQ(center->nodeForPath(u"/topic/hot/name"_s)->value(), u"新"_s);
    EXPECT_EQ(storedDate().toDateTime(), mClock.time());

    // A later launch keeps the downloaded copy over the older shipped one.
    auto next = makeCenter();
    next->loadShell();
    EXPECT_EQ(next->currentVersion(), 6);
    // The clock has not moved since the date was stored, so no new request is due and this returns
    // without waiting.
    ASSERT_TRUE(settle(*next));
}

TEST_F(RulesRefresh, SameVersionIsNotWrittenButPostponesForTenMinutes)
{
    ship(ruleFile(5, u"旧"_s));
    // Same version but another name: had the answer been taken over, the name below would read
    // differently.
    mRoute->respond(FakeResponse::bytes(PropertyList::serialize(ruleFile(5, u"同"_s)), "application/xml"));
    auto center = makeCenter();
    center->loadShell();
    ASSERT_TRUE(settle(*center));
    EXPECT_EQ(mRoute->hits(), 1);
    EXPECT_EQ(center->nodeForPath(u"/topic/hot/name"_s)->value(), u"旧"_s);
    // The date is stored even though nothing was replaced, because a valid answer counts as a
    // finished check.
    EXPECT_TRUE(storedDate().isValid());

    // At 599 seconds the wait still holds. One more second makes exactly 600, and the next call
    // asks again, so the limit itself already counts as due.
    mClock.advanceMSecs(599 * 1000);
    center->backgroundUpdateConfig();
    EXPECT_FALSE(center->isUpdating());
    mClock.advanceMSecs(1000);
    center->backgroundUpdateConfig();
    ASSERT_TRUE(settle(*center));
    EXPECT_EQ(mRoute->hits(), 2);
}

TEST_F(RulesRefresh, BrokenOrIncompleteAnswersKeepTheOldTreeAndStoreNoDate)
{
    ship(ruleFile(5));
    // The refused trees carry version 8, above the shipped 5, so a refusal cannot be put down to
    // the version. This one lacks content, one of the top entries a usable tree needs.
    QVariantMap incomplete = ruleFile(8);
    incomplete.remove(u"content"_s);
    // A binary file with a key holding a NUL character (once an abort).
    QVariantMap nulKey = ruleFile(8);
    nulKey.insert(u"中Q"_s, u"v"_s);
    QByteArray nulKeyBytes = PropertyList::serialize(nulKey, PropertyList::Format::Binary);
    // The Chinese character makes the binary format store the key as UTF-16, high byte first: 4e
    // 2d, then 00 51 for the Q. The length is passed because the bytes contain a zero. Clearing
    // the byte at offset 3 turns the Q into a NUL.
    const qsizetype at = nulKeyBytes.indexOf(QByteArray("\x4e\x2d\x00\x51", 4));
    // If the key were not found, at would be -1 and the next line would change byte 2 of the file
    // header instead.
    ASSERT_GE(at, 0);
    nulKeyBytes[at + 3] = 0;
    // A list 50,000 arrays deep (once a stack overflow), and a whole rule
    // file past the size limit.
    const QByteArray deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(50000)
        + QByteArray("</array>").repeated(50000) + "</plist>";
    QVariantMap oversized = ruleFile(8);
    // The filler alone is as long as the limit, so the rest of the file takes it over.
    oversized.insert(u"pad"_s, QString(BBSParserCenter::kMaxShellBytes, QLatin1Char('x')));
    const QList<FakeResponse> answers = {
        FakeResponse::bytes("not a plist", "text/plain"),
        FakeResponse::bytes(PropertyList::serialize(incomplete), "application/xml"),
        FakeResponse::bytes(PropertyList::serialize(QVariantList{ruleFile(8)}), "application/xml"),
        FakeResponse::bytes(nulKeyBytes, "application/octet-stream"),
        FakeResponse::bytes(deep, "application/xml"),
        FakeResponse::bytes(PropertyList::serialize(oversized), "application/xml"),
    };
    // One answer is given for each request in turn, so the round number also tells which answer is
    // being judged.
    mRoute->respondSequence(answers);
    auto center = makeCenter();
    center->loadShell();
    for (int round = 1; round <= int(answers.size()); ++round) {
        SCOPED_TRACE(round);
        // The first request comes from loadShell; calling for an update there as well would upset
        // the count of one request per round.
        if (round > 1)
            center->backgroundUpdateConfig();
        ASSERT_TRUE(settle(*center));
        EXPECT_EQ(mRoute->hits(), round); // no date stored, so each call asks again
        EXPECT_EQ(center->currentVersion(), 5);
        EXPECT_EQ(workingVersion(), 5);
        EXPECT_FALSE(storedDate().isValid());
    }
}

TEST_F(RulesRefresh, NoAnswerChangesNothing)
{
    ship(ruleFile(5));
    auto center = makeCenter();
    // A request that times out: whether it reached the service before its
    // time was up does not matter, the refresh ends without an answer.
    mRoute->respond(FakeResponse::stall());
    // Replaces the 2 seconds from makeCenter, so the stalled request ends soon.
    center->setRequestTimeoutMs(200);
    center->loadShell();
    ASSERT_TRUE(settle(*center));
    EXPECT_EQ(center->currentVersion(), 5);
    EXPECT_EQ(workingVersion(), 5);
    EXPECT_FALSE(storedDate().isValid());

    // A connection broken in mid-answer; the time-out is far off, so the
    // refresh ends when the service cuts it.
    mRoute->respond(FakeResponse::bytes(PropertyList::serialize(ruleFile(9)), "application/xml").withResetAfter(40));
    // This is longer than settle is willing to wait, so the test passes only if the broken
    // connection itself ends the refresh.
    center->setRequestTimeoutMs(60000);
    // The request that timed out may or may not have been counted, so the hits are compared with
    // this number and not with a fixed one.
    const int before = mRoute->hits();
    center->backgroundUpdateConfig();
    ASSERT_TRUE(settle(*center));
    EXPECT_GT(mRoute->hits(), before);
    EXPECT_EQ(center->currentVersion(), 5);
    EXPECT_EQ(workingVersion(), 5);
    EXPECT_FALSE(storedDate().isValid());
}

TEST_F(RulesRefresh, OneRequestAtATime)
{
    ship(ruleFile(5));
    mRoute->respond(
        FakeResponse::bytes(PropertyList::serialize(ruleFile(7)), "application/xml").withDelay(300));
    auto center = makeCenter();
    center->loadShell();
    // The delay keeps the first request open during both calls, so they find a refresh under way
    // and send nothing.
    center->backgroundUpdateConfig();
    center->backgroundUpdateConfig();
    ASSERT_TRUE(settle(*center));
    EXPECT_EQ(mRoute->hits(), 1);
    EXPECT_EQ(center->currentVersion(), 7);
}

// Quitting drops a refresh under way: its late answer is never read, and a
// later start asks again.
TEST_F(RulesRefresh, ACancelledRefreshIsNeverRead)
{
    ship(ruleFile(5));
    mRoute->respond(FakeResponse::bytes(PropertyList::serialize(ruleFile(8)), "application/xml").withDelay(300));
    auto center = makeCenter();
    center->loadShell();
    ASSERT_TRUE(center->isUpdating());
    center->cancelUpdate();
    // Cancelling takes effect at once, without waiting for the network to report back.
    EXPECT_FALSE(center->isUpdating());
    // Outlasts the delay of 300 ms, so the answer has had time to arrive and would show as version
    // 8 below.
    QTest::qWait(500);
    EXPECT_EQ(center->currentVersion(), 5);
    EXPECT_FALSE(storedDate().isValid());

    // No date was stored by the cancelled refresh, so this call is not postponed.
    center->backgroundUpdateConfig();
    ASSERT_TRUE(settle(*center));
    EXPECT_EQ(center->currentVersion(), 8);
}

TEST_F(RulesRefresh, StoredDateRules)
{
    ship(ruleFile(5));
    mRoute->respond(FakeResponse::bytes(PropertyList::serialize(ruleFile(5)), "application/xml"));
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    const QString key = QString::fromLatin1(BBSParserCenter::kUpdateDateKey);

    // A date in the future (the clock went back) postpones until 600 s after it.
    defaults.setValue(key, mClock.time().addSecs(3600));
    auto center = makeCenter();
    center->loadShell();
    EXPECT_FALSE(center->isUpdating());
    // Moves to 599 seconds after the stored date, 4199 after the start. The next step makes it
    // 600, when the refresh becomes due.
    mClock.advanceMSecs(qint64(3600 + 599) * 1000);
    center->backgroundUpdateConfig();
    EXPECT_EQ(mRoute->hits(), 0);
    mClock.advanceMSecs(1000);
    center->backgroundUpdateConfig();
    ASSERT_TRUE(settle(*center));
    EXPECT_EQ(mRoute->hits(), 1);

    // Something that is not a date is removed, and the refresh goes on.
    defaults.setValue(key, u"yesterday"_s);
    // The previous round stored a valid date at this same clock time, which would have postponed
    // this call. The request goes out because the text took its place and does not count as a
    // date.
    center->backgroundUpdateConfig();
    ASSERT_TRUE(settle(*center));
    EXPECT_EQ(mRoute->hits(), 2);
    // The finished refresh puts a real date where the text was, so the next call is timed in the
    // usual way.
    EXPECT_EQ(storedDate().typeId(), QMetaType::QDateTime);
}

TEST_F(RulesRefresh, AsksTheMakersServerForThisApplication)
{
    ship(ruleFile(5));
    mRoute->respond(FakeResponse(404));
    auto center = makeCenter();
    center->loadShell();
    ASSERT_TRUE(settle(*center));
    const QList<FakeRequest> sent = mFake.requests(ServiceHosts::makerHost());
    // Ends the test if nothing was sent, since first() needs a list that is not empty.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().url().toString(), u"http://maker.dravik.example/apps/dravik-tests/shell.plist"_s);
    // Just the ending is compared, because what comes before it depends on the home folder in use.
    EXPECT_TRUE(BBSParserCenter::getLocalCacheFolder().endsWith(u"/Documents/config"_s));
}

} // namespace
