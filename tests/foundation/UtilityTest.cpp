/*
 * Checks the general helpers: version and device tests, file operations, identifiers, JSON
 * reading, interface factories, text formatting, and review mode with its word filter. Much of the
 * state behind them belongs to the process, so the tests change it through scoped objects or undo
 * it by hand. The review tests share a fixture that plays the configuration server, supplies the
 * word list and counts change notifications. There the first question about review mode starts a
 * fetch, the answer arrives through the event loop, and the notification tells a test that the new
 * state can be read.
 */
#include "foundation/Utility.h"

#include "FakeService.h"
#include "foundation/PropertyList.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/ScriptedAlertPresenter.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Puts the default device back after a test that changed it.
struct ScopedDevice
{
    explicit ScopedDevice(const DeviceProfile &profile) { Utility::setDeviceProfile(profile); }
    // This installs a fresh default profile and not the one that was active before, so after a
    // nested use the outer profile is gone too.
    ~ScopedDevice() { Utility::setDeviceProfile(DeviceProfile()); }
};

// The other fields keep their defaults, so each case differs from the default device in its
// version alone.
DeviceProfile withVersion(const char *version)
{
    DeviceProfile profile;
    profile.systemVersion = QString::fromLatin1(version);
    return profile;
}

TEST(HelpersUtility, SystemVersionTests)
{
    struct Case
    {
        const char *version;
        // Holds the first two parts of the version only: "5.1.1" is expected as 5.1.
        float number;
        bool v32, v40, v41, v42, v50, v60, v70, v80;
    };
    // The rows sit on both sides of the limits. "3.1.3" stays just below 3.2, and "4.0" passes the
    // 4.0 test but not the 4.1 test. An empty version reads as 0 and passes none of them.
    const Case cases[] = {
        {"3.1.3", 3.1f, false, false, false, false, false, false, false, false},
        {"3.2", 3.2f, true, false, false, false, false, false, false, false},
        {"4.0", 4.0f, true, true, true, false, false, false, false, false},
        {"5.1.1", 5.1f, true, true, true, true, true, false, false, false},
        {"7.1.2", 7.1f, true, true, true, true, true, true, true, false},
        {"8.0", 8.0f, true, true, true, true, true, true, true, true},
        {"", 0.0f, false, false, false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        // The profile lasts for one turn of the loop, so no row sees the version of the row
        // before.
        ScopedDevice device(withVersion(c.version));
        EXPECT_FLOAT_EQ(Utility::CurrentIOSVersion(), c.number) << c.version;
        EXPECT_EQ(Utility::IOSVersion32Late(), c.v32) << c.version;
        EXPECT_EQ(Utility::IOSVersion40Late(), c.v40) << c.version;
        EXPECT_EQ(Utility::IOSVersion41Late(), c.v41) << c.version;
        EXPECT_EQ(Utility::IOSVersion42Late(), c.v42) << c.version;
        EXPECT_EQ(Utility::IOSVersion50Late(), c.v50) << c.version;
        EXPECT_EQ(Utility::IOSVersion60Late(), c.v60) << c.version;
        EXPECT_EQ(Utility::IOSVersion70Late(), c.v70) << c.version;
        EXPECT_EQ(Utility::IOSVersion80Late(), c.v80) << c.version;
    }
    ScopedDevice device(withVersion("7.1.2"));
    EXPECT_EQ(Utility::DeviceSystemMajorVersion(), 7u);
    // The default device is a phone on system 7.
    Utility::setDeviceProfile(DeviceProfile());
    EXPECT_TRUE(Utility::IOSVersion70Late());
    EXPECT_TRUE(Utility::isiPhone());
    EXPECT_FALSE(Utility::isiPad());
}

TEST(HelpersUtility, DeviceKinds)
{
    DeviceProfile pad;
    // Idiom and model are set separately because two groups of tests read them: isiPad goes by the
    // idiom, isIPadDevice by the model name. Below, an old system version changes the first answer
    // and leaves the second.
    pad.idiom = DeviceProfile::Idiom::Pad;
    pad.model = QStringLiteral("iPad");
    {
        ScopedDevice device(pad);
        EXPECT_TRUE(Utility::isiPad());
        EXPECT_FALSE(Utility::isiPhone());
        EXPECT_TRUE(Utility::isIPadDevice());
        EXPECT_FALSE(Utility::isIPhoneDevice());
    }
    // An old system or a device without an idiom lays out as a phone.
    pad.systemVersion = QStringLiteral("3.1");
    {
        ScopedDevice device(pad);
        EXPECT_FALSE(Utility::isiPad());
        EXPECT_TRUE(Utility::isiPhone());
        EXPECT_TRUE(Utility::isIPadDevice()); // by its model name
    }
    DeviceProfile odd;
    odd.reportsIdiom = false;
    odd.model = QStringLiteral("iPod touch");
    // The pixel size and the scale disagree on purpose. isRetainDevice goes by the 640x960 mode
    // and says yes, while isScreenDoubleScale goes by the scale of 1.0 and says no.
    odd.currentModeSize = QSize(640, 960);
    odd.screenScale = 1.0;
    {
        ScopedDevice device(odd);
        EXPECT_TRUE(Utility::isiPhone());
        EXPECT_TRUE(Utility::isIPodDevice());
        EXPECT_TRUE(Utility::isRetainDevice());
        EXPECT_FALSE(Utility::isNormalIPhoneDevice());
        EXPECT_FALSE(Utility::isScreenDoubleScale());
    }
    // With no current mode there is no pixel size to judge by, even though currentModeSize is
    // still filled in.
    odd.hasCurrentMode = false;
    ScopedDevice device(odd);
    EXPECT_FALSE(Utility::isRetainDevice());
}

TEST(HelpersUtility, FoldersAndFiles)
{
    // Has to stand before the first path is asked for, because the documents folder is expected to
    // lie under this home.
    test::ScopedHome home;
    const QString docs = Utility::appDocumentsDir();
    EXPECT_TRUE(docs.startsWith(home.path()));
    EXPECT_EQ(Utility::appDocumentsFile(QStringLiteral("shell.plist")), docs + QStringLiteral("/shell.plist"));
    // Asking for the path is enough to make the folder; no other call in this test creates it.
    EXPECT_TRUE(QDir(Utility::AppDocumentSmileDir()).exists());
    EXPECT_TRUE(Utility::AppDocumentSmileDir().endsWith(QStringLiteral("/smiles")));

    // A file where a folder is asked for: YES, and nothing is made.
    const QString file = docs + QStringLiteral("/plain");
    // Opening the temporary QFile creates an empty file, and the end of the statement closes it.
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_TRUE(Utility::CreaterFolder(file));
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_TRUE(Utility::CreaterFolder(docs + QStringLiteral("/a/b/c")));
    EXPECT_TRUE(QDir(docs + QStringLiteral("/a/b/c")).exists());
    // A plain file can't be a parent, so here the folder really can't be made and the answer is
    // NO.
    EXPECT_FALSE(Utility::CreaterFolder(file + QStringLiteral("/under-a-file")));

    // Deleting something that isn't there counts as success, since the path is free afterwards.
    // The next call removes a folder that still holds b/c, so deletion takes the whole tree.
    EXPECT_TRUE(Utility::DeleteFile(docs + QStringLiteral("/never-was")));
    EXPECT_TRUE(Utility::DeleteFile(docs + QStringLiteral("/a")));
    EXPECT_FALSE(Utility::FileIsExist(docs + QStringLiteral("/a")));

    // A link to a folder goes, the folder stays.
    QDir().mkpath(docs + QStringLiteral("/kept"));
    QFile::link(docs + QStringLiteral("/kept"), docs + QStringLiteral("/link"));
    EXPECT_TRUE(Utility::DeleteFile(docs + QStringLiteral("/link")));
    EXPECT_TRUE(QDir(docs + QStringLiteral("/kept")).exists());
}

// Returns void because ASSERT_TRUE needs it. A failed open ends this helper only, and the calling
// test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(HelpersUtility, CopyReplacesAndNeverLosesTheOldFile)
{
    test::ScopedHome home;
    const QString source = platform::AppFolders::temp() + QStringLiteral("/rules.plist");
    // CpFile takes the folder to copy into, not the full target path; the file keeps the name it
    // had in the temporary folder.
    const QString folder = Utility::appDocumentsDir();
    const QString target = folder + QStringLiteral("/rules.plist");
    writeFile(source, "new");
    writeFile(target, "old");
    EXPECT_TRUE(Utility::CpFile(source, folder));
    EXPECT_EQ(test::readFile(target), QByteArray("new"));

    // A copy that can't be made leaves what was there.
    writeFile(target, "old");
    EXPECT_FALSE(Utility::CpFile(source + QStringLiteral(".missing"), folder));
    EXPECT_FALSE(Utility::CpFile(source, folder + QStringLiteral("/no/such/folder")));
    EXPECT_EQ(test::readFile(target), QByteArray("old"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("rules.plist")})); // no leftovers

    // A folder of the same name is replaced too.
    QFile::remove(target);
    // The inner folder makes the old target non-empty, so it can't be cleared by removing a single
    // file or an empty directory.
    QDir().mkpath(target + QStringLiteral("/inner"));
    EXPECT_TRUE(Utility::CpFile(source, folder));
    EXPECT_EQ(test::readFile(target), QByteArray("new"));
}

TEST(HelpersUtility, IdentifiersAndTimeStamps)
{
    // Accepts upper-case hex digits in groups of 8, 4, 4, 4 and 12, without braces around them.
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(uuid.match(Utility::UUID()).hasMatch());
    EXPECT_NE(Utility::UUID(), Utility::UUID());

    // One draw would prove little about random text. The range 100 to 998 holds 899 values, so
    // 3000 draws give a value outside it a fair chance to show. Starting at 100 keeps the text at
    // three digits without padding.
    for (int i = 0; i < 3000; ++i) {
        const QString text = Utility::random3Text();
        ASSERT_EQ(text.size(), 3) << text.toStdString();
        const int value = text.toInt();
        ASSERT_GE(value, 100);
        ASSERT_LE(value, 998);
    }
    // The clock stands 999 ms into the second. Rounding to the nearest second would give a stamp
    // starting with 1393899631, so the prefix check shows that the seconds are cut off.
    platform::ScopedClock clock(QDateTime::fromSecsSinceEpoch(1393899630, Qt::UTC).addMSecs(999));
    const QString stamp = Utility::datetime13();
    EXPECT_EQ(stamp.size(), 13);
    EXPECT_TRUE(stamp.startsWith(QStringLiteral("1393899630")));
    EXPECT_EQ(Utility::randomText20().size(), 20);
    // The upper bound is exclusive. No number lies below 0, so a bound of 0 is a special case that
    // gives 0.
    EXPECT_EQ(Utility::randomZeroTo(0), 0u);
    EXPECT_LT(Utility::randomZeroTo(5), 5u);
}

TEST(HelpersUtility, ParsesJson)
{
    EXPECT_EQ(Utility::ParserJSONString(QStringLiteral("{\"a\":[1,2]}")).toMap().value(QStringLiteral("a")).toList().size(), 2);
    // A top-level value may be an array, a bare string or a bare number as well as an object.
    EXPECT_EQ(Utility::ParserJSONString(QStringLiteral("[\"x\"]")).toList().size(), 1);
    EXPECT_EQ(Utility::ParserJSONString(QStringLiteral("\"登录成功\"")).toString(), QStringLiteral("登录成功"));
    EXPECT_EQ(Utility::ParserJSONString(QStringLiteral(" 12 ")).toInt(), 12);
    EXPECT_FALSE(Utility::ParserJSONString(QStringLiteral("<html>")).isValid());
    // "1, 2" begins with a valid number, but the text has to be one JSON value from end to end.
    // What can't be parsed gives an invalid QVariant.
    EXPECT_FALSE(Utility::ParserJSONString(QStringLiteral("1, 2")).isValid());
    EXPECT_FALSE(Utility::ParserJSONString(QString()).isValid());

    // Integers beyond 64 bits keep their digits as text; the rest, strings
    // that look like numbers included, are read as they stand.
    const QVariantMap map = Utility::ParserJSONString(QStringLiteral(
        R"({"big": 15017777777777777777, "neg": -99999999999999999999, "max": 9223372036854775807,)"
        R"( "text": "15017777777777777777 \" 18446744073709551616", "real": 1.5e300,)"
        R"( "list": [18446744073709551616]})")).toMap();
    // The limit is the signed 64-bit maximum, 9223372036854775807, which still arrives as a
    // number. This value would fit an unsigned 64-bit integer, yet it comes as text; read as a
    // double it would keep only about 16 of its 20 digits.
    EXPECT_EQ(map.value(QStringLiteral("big")), QVariant(QStringLiteral("15017777777777777777")));
    EXPECT_EQ(map.value(QStringLiteral("neg")), QVariant(QStringLiteral("-99999999999999999999")));
    EXPECT_EQ(map.value(QStringLiteral("max")).toLongLong(), std::numeric_limits<qint64>::max());
    // The escaped quote doesn't end the string. If it were taken for the end, the digits after it
    // would be treated as a bare number and quoted once more.
    EXPECT_EQ(map.value(QStringLiteral("text")).toString(),
              QStringLiteral("15017777777777777777 \" 18446744073709551616"));
    EXPECT_DOUBLE_EQ(map.value(QStringLiteral("real")).toDouble(), 1.5e300);
    EXPECT_EQ(map.value(QStringLiteral("list")).toList().value(0), QVariant(QStringLiteral("18446744073709551616")));
    EXPECT_EQ(Utility::ParserJSONString(QStringLiteral("12345678901234567890123")).toString(),
              QStringLiteral("12345678901234567890123"));
}

TEST(HelpersUtility, InterfaceFactoriesByClassName)
{
    EXPECT_EQ(Utility::loadNib(nullptr), nullptr);
    EXPECT_EQ(Utility::loadNib<QTimer>(), nullptr); // nothing registered
    // The factory makes a plain QObject, so loading has to check the class of what it gets and not
    // just the name it was registered under.
    Utility::registerNib(QStringLiteral("QTimer"), [] { return new QObject; });
    EXPECT_EQ(Utility::loadNib<QTimer>(), nullptr); // not of the class asked for
    Utility::registerNib(QStringLiteral("QTimer"), [] {
        auto *timer = new QTimer;
        // The interval marks the timer, so the check below can tell that it came from this
        // factory.
        timer->setInterval(45000);
        return timer;
    });
    // The caller owns the loaded object.
    std::unique_ptr<QTimer> timer(Utility::loadNib<QTimer>());
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 45000);
    // A null factory takes the entry out again. The registrations outlive the test, so this also
    // leaves the name free for later ones.
    Utility::registerNib(QStringLiteral("QTimer"), nullptr);
    EXPECT_EQ(Utility::loadNib<QTimer>(), nullptr);
}

TEST(HelpersUtility, SmallHelpers)
{
    // A size exactly on a limit keeps the smaller unit: 1048576 bytes are still 1024KB, and one
    // byte more gives 1MB. Gigabytes begin just after 1073741824 and are the only unit here shown
    // with a decimal.
    const std::pair<quint64, const char *> sizes[] = {
        {0, "0KB"}, {1048576, "1024KB"}, {1048577, "1MB"}, {1073741824, "1024MB"}, {1073741825, "1.0GB"},
    };
    for (const auto &[bytes, text] : sizes)
        EXPECT_EQ(Utility::StringFromDiskSize(bytes), QString::fromLatin1(text)) << bytes;
    EXPECT_EQ(Utility::StringFromFrequency(999), QStringLiteral("999 Hz"));
    EXPECT_EQ(Utility::StringFromFrequency(2400000000ull), QStringLiteral("2 GHz"));
    // A value too large for the named units falls back to plain Hz with its digits intact, while
    // 2400000000 above loses its fraction and reads as 2 GHz.
    EXPECT_EQ(Utility::StringFromFrequency(2000000000000000000ull), QStringLiteral("2000000000000000000 Hz"));
    // The free space depends on the machine, so only the presence of a value can be checked.
    EXPECT_TRUE(Utility::DreeDiskSpace().has_value());
    EXPECT_FALSE(Utility::DreeDiskSpaceString().isEmpty());

    EXPECT_EQ(Utility::countryFullName(QStringLiteral("CN")), QStringLiteral("China"));
    EXPECT_TRUE(Utility::countryFullName(QStringLiteral("XX")).isNull());

    // Stands before the first write, so that the values go into the scoped store.
    platform::ScopedUserDefaults defaults;
    Utility::SetUserDefaults(QStringLiteral("key"), QStringLiteral("value"));
    // A null key is ignored when writing and gives an invalid value when reading.
    Utility::SetUserDefaults(QString(), QStringLiteral("ignored"));
    EXPECT_EQ(Utility::GetUserDefaults(QStringLiteral("key")).toString(), QStringLiteral("value"));
    EXPECT_TRUE(defaults.defaults().hasStoredValue(QStringLiteral("key")));
    EXPECT_FALSE(Utility::GetUserDefaults(QString()).isValid());

    // The scoped presenter records the alerts, so the test can read what was asked for without a
    // window.
    platform::ScopedAlertPresenter alerts;
    Utility::showAlert(QStringLiteral("已保存"));
    ASSERT_EQ(alerts.presenter().asked().size(), 1);
    EXPECT_EQ(alerts.presenter().asked().first().kind, platform::AskedAlert::Notice);
    EXPECT_EQ(alerts.presenter().asked().first().title, QStringLiteral("已保存"));
    EXPECT_EQ(alerts.presenter().asked().first().buttons, QStringList({QStringLiteral("确认")}));
}

// Review mode against the maker's server, played by the fake service.
class HelpersUtilityReview : public ::testing::Test
{
protected:
    // The order matters: the service must run before its proxy can be set up, and the proxy must
    // be in place before a test starts the first fetch. Version 1.0 is what the configured answers
    // are compared with.
    void SetUp() override
    {
        ASSERT_TRUE(mFake.start());
        // The fake service speaks no TLS.
        ServiceHosts::setScheme(ServiceHosts::Service::Maker, QStringLiteral("http"));
        mProxy.emplace(mFake.networkProxy());
        mPreviousVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
        // A word list of our own: "ab" and "xb", in that order.
        ASSERT_TRUE(PropertyList::writeFile(mResources.path() + QStringLiteral("/spam.plist"),
                                            QVariantMap{{QStringLiteral("spam"), QStringLiteral("ab,xb")}}));
        // Review state belongs to the process. Left over from another test, it could answer
        // without the fetch that these tests count.
        Utility::resetReviewStateForTesting();
        platform::NotificationCenter::defaultCenter()->addObserver(
            &mOwner, QStringLiteral("APP_REVIEW_CHANGE"), [this](const platform::Notification &) { ++mChanges; });
    }

    void TearDown() override
    {
        // The state is reset first, and the proxy goes before the service it points to is stopped.
        Utility::resetReviewStateForTesting();
        QCoreApplication::setApplicationVersion(mPreviousVersion);
        mProxy.reset();
        mFake.stop();
    }

    // Registers the reply for this application's configuration and returns the route, so that a
    // test can read its hit count. A delay holds the answer back while the test checks the state
    // before it.
    std::shared_ptr<FakeRoute> configuration(const QVariantMap &answer, int delayMs = 0)
    {
        auto route = mFake.route("GET", QStringLiteral("maker.dravik.example"),
                                 QStringLiteral("/apps/%1/conf.plist").arg(Utility::appBundleIdentifier()));
        route->respond(FakeResponse::bytes(PropertyList::serialize(answer), "application/x-plist").withDelay(delayMs));
        return route;
    }

    // An invalid variant leaves its key out altogether, which is how a test makes an incomplete
    // answer.
    static QVariantMap answer(const QVariant &review, const QVariant &version)
    {
        QVariantMap map;
        if (review.isValid())
            map.insert(QStringLiteral("review"), review);
        if (version.isValid())
            map.insert(QStringLiteral("review_v"), version);
        return map;
    }

    // Lets the event loop run a while without anything to wait for.
    static void settle(int ms = 200)
    {
        // The condition never holds, so the full time passes. Checks that something did not happen
        // need this, because a second fetch or notification would only show up after a while.
        test::waitUntil([] { return false; }, ms);
    }

    platform::ScopedUserDefaults mDefaults;
    // Must stay above mResourceDir, whose initializer reads this path; members are built in the
    // order they are declared.
    QTemporaryDir mResources;
    test::ScopedEnv mResourceDir{"DRAVIK_RESOURCES", mResources.path().toUtf8()};
    FakeService mFake;
    // Optional because it can be made only once the service runs and has to go before the service
    // stops.
    std::optional<test::ScopedApplicationProxy> mProxy;
    QString mPreviousVersion;
    QObject mOwner;
    int mChanges = 0;
};

TEST_F(HelpersUtilityReview, FirstCallStartsOneFetchAndAnswersYes)
{
    // The 300 ms delay leaves time for both calls before the answer. Its version matches the
    // application's, so review mode stays on afterwards.
    auto route = configuration(answer(true, QStringLiteral("1.0")), 300);
    EXPECT_TRUE(Utility::isInReview());
    EXPECT_TRUE(Utility::isInReview()); // before the answer: still yes, no second fetch
    ASSERT_TRUE(test::waitUntil([this] { return mChanges == 1; }));
    EXPECT_EQ(route->hits(), 1);
    EXPECT_TRUE(Utility::isInReview());
    settle();
    EXPECT_EQ(route->hits(), 1);
    EXPECT_EQ(mChanges, 1);
    const QList<FakeRequest> asked = mFake.requests(QStringLiteral("maker.dravik.example"));
    ASSERT_EQ(asked.size(), 1);
}

TEST_F(HelpersUtilityReview, AnswerForAnotherVersionEndsReviewForTheProcess)
{
    // The answer says review is on, but for 0.9 while the application is 1.0, so it doesn't apply
    // and review mode ends.
    auto route = configuration(answer(true, QStringLiteral("0.9")));
    EXPECT_TRUE(Utility::isInReview());
    ASSERT_TRUE(test::waitUntil([this] { return mChanges == 1; }));
    EXPECT_FALSE(Utility::isInReview());

    // Resetting normally switches review mode back on and starts a new fetch. After a version
    // mismatch it does neither, which is why the hit count stays at 1.
    Utility::resetConf();
    EXPECT_FALSE(Utility::isInReview());
    EXPECT_EQ(Utility::filterString(QStringLiteral("abb")), QStringLiteral("abb"));
    settle();
    EXPECT_EQ(route->hits(), 1);
}

TEST_F(HelpersUtilityReview, NumberVersionAndResetStartAFreshFetch)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2"));
    // The version comes as the number 2 and must match the application's text "2". Since it
    // matches, the answer ends review mode only until the next reset, unlike a mismatch.
    auto route = configuration(answer(false, 2));
    EXPECT_TRUE(Utility::isInReview());
    ASSERT_TRUE(test::waitUntil([this] { return mChanges == 1; }));
    EXPECT_FALSE(Utility::isInReview());
    EXPECT_EQ(Utility::filterString(QStringLiteral("abb")), QStringLiteral("abb"));

    // Back from the background: review mode is on again until the next answer.
    Utility::resetConf();
    EXPECT_TRUE(Utility::isInReview());
    ASSERT_TRUE(test::waitUntil([this] { return mChanges == 2; }));
    EXPECT_EQ(route->hits(), 2);
    EXPECT_FALSE(Utility::isInReview());
}

TEST_F(HelpersUtilityReview, IncompleteOrMissingAnswersChangeNothing)
{
    auto route = configuration(answer(false, QVariant()));
    EXPECT_TRUE(Utility::isInReview());
    // An ignored answer sends no notification to wait for. The test waits until the request has
    // reached the service and then gives the reply time to be handled.
    ASSERT_TRUE(mFake.waitForRequests(1));
    settle();
    EXPECT_EQ(mChanges, 0);
    EXPECT_TRUE(Utility::isInReview());

    // An error page in place of the file.
    Utility::resetConf();
    mFake.clearRoutes();
    EXPECT_TRUE(Utility::isInReview());
    ASSERT_TRUE(mFake.waitForRequests(2));
    settle();
    EXPECT_EQ(mChanges, 0);
    EXPECT_TRUE(Utility::isInReview());

    // A list 50,000 arrays deep (once a stack overflow), and a complete
    // answer past 64 KB.
    const QByteArray deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(50000)
        + QByteArray("</array>").repeated(50000) + "</plist>";
    // If it were accepted, this answer would end review mode, so staying in review shows that it
    // was dropped. The padding alone is 71680 characters, above the 65536 bytes of 64 KB.
    QVariantMap padded = answer(false, QStringLiteral("1.0"));
    padded.insert(QStringLiteral("pad"), QString(70 * 1024, QLatin1Char('x')));
    // One reply for each turn of the loop below: the deep list goes to the third request and the
    // padded answer to the fourth.
    configuration({})->respondSequence({FakeResponse::bytes(deep, "application/x-plist"),
                                        FakeResponse::bytes(PropertyList::serialize(padded), "application/x-plist")});
    for (int asked = 3; asked <= 4; ++asked) {
        Utility::resetConf();
        EXPECT_TRUE(Utility::isInReview());
        ASSERT_TRUE(mFake.waitForRequests(asked));
        settle();
        EXPECT_EQ(mChanges, 0);
        EXPECT_TRUE(Utility::isInReview());
    }
}

// Words are replaced in list order, each over the whole text. With "ab" before "xb", "abb" first
// becomes "xxb"; the "xb" at its end is then replaced too, giving "xxx". In the other order the
// result would be "xxb".
TEST_F(HelpersUtilityReview, MasksListedWordsWhileInReview)
{
    configuration(answer(true, QStringLiteral("1.0")), 300);
    // A later word also matches letters an earlier replacement produced.
    EXPECT_EQ(Utility::filterString(QStringLiteral("abb")), QStringLiteral("xxx"));
    // Matching is case-sensitive, so the capitals stay.
    EXPECT_EQ(Utility::filterString(QStringLiteral("AB ab")), QStringLiteral("AB xx"));
    EXPECT_TRUE(Utility::filterString(QString()).isNull());
}

// Compares the filter with a plain reference that runs one QString replacement per word, in list
// order. A faster way of masking is fine as long as it gives the same text, including matches made
// by earlier replacements.
TEST_F(HelpersUtilityReview, MaskingMatchesReplacingEachWordInTurn)
{
    // Words that overlap, share a first letter, or are made by an earlier
    // word's "xx"; the texts are all short strings of their letters.
    const QStringList words = {QStringLiteral("ab"), QStringLiteral("bc"), QStringLiteral("xb"),
                               QStringLiteral("甲乙"), QStringLiteral("甲丙"), QStringLiteral("c")};
    ASSERT_TRUE(PropertyList::writeFile(mResources.path() + QStringLiteral("/spam.plist"),
                                        QVariantMap{{QStringLiteral("spam"), words.join(QLatin1Char(','))}}));
    Utility::resetReviewStateForTesting();
    configuration(answer(true, QStringLiteral("1.0")), 300);
    const QString letters = QStringLiteral("abcx甲乙丙");
    // The seed is fixed, so every run checks the same texts and a failure can be repeated.
    QRandomGenerator random(41);
    for (int n = 0; n < 2000; ++n) {
        QString text;
        // The bound is exclusive, so lengths run from 0 to 8 and the empty text is covered as
        // well.
        for (int length = random.bounded(9); length > 0; --length)
            text += letters.at(random.bounded(letters.size()));
        QString expected = text;
        for (const QString &word : words)
            expected.replace(word, QStringLiteral("xx"));
        ASSERT_EQ(Utility::filterString(text).toStdString(), expected.toStdString()) << text.toStdString();
    }
}

TEST_F(HelpersUtilityReview, WithoutAWordListNothingIsMasked)
{
    // The filter is in review mode here and still leaves the text alone, because there is no list
    // to mask by.
    QFile::remove(mResources.path() + QStringLiteral("/spam.plist"));
    configuration(answer(true, QStringLiteral("1.0")), 300);
    EXPECT_EQ(Utility::filterString(QStringLiteral("abb")), QStringLiteral("abb"));
    // The list is looked for again on the next call.
    ASSERT_TRUE(PropertyList::writeFile(mResources.path() + QStringLiteral("/spam.plist"),
                                        QVariantMap{{QStringLiteral("spam"), QStringLiteral("b")}}));
    // Each "b" becomes "xx", so "abb" turns into "a" and four x. Had the missing list been
    // remembered as empty, the text would come back unchanged.
    EXPECT_EQ(Utility::filterString(QStringLiteral("abb")), QStringLiteral("axxxx"));
}

} // namespace
