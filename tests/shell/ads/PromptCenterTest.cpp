/*
 * Checks the centre that looks up the app's version in the store, announces a newer one in an
 * alert and reads a list of promoted apps. The first tests take the list's text format and the
 * rule for when a record may prompt on their own. The fixture tests run the shared centre from
 * start() until it is no longer busy, with fake servers for list and look-up, and judge it by the
 * recorded alerts and opened addresses. Records outlive end() in a stored file, so end() followed
 * by another start() acts as a relaunch.
 */
#include "AdsFixture.h"

#include "foundation/Utility.h"
#include "platform/Clock.h"
#include "platform/KeyedArchive.h"
#include "shell/ads/AppPromptCenter.h"
#include "foundation/net/ServiceHosts.h"
#include "shell/ads/AppStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimeZone>

namespace {

using Record = AppPromptCenter::ListRecord;

TEST(PromotionList, RecordsNeedSixFieldsAndAnIdentifierOfThreeDigits)
{
    // Records end at ";" and fields at "|". Blanks around an identifier and control characters
    // inside a field are dropped, so "5\t5\r5" reads as 555. In "\x01text" the escape stops at "t"
    // because that is no hex digit; a word beginning with a to f would be swallowed into it.
    const QList<Record> records = AppPromptCenter::parsePromotionList(
        u"\n 111|app1://|x|2.0|甲|来试试;"   // six fields: device type 0
        "222|app2://|x|1.0|乙|说明|2;"       // seven: tablets only
        "333|a|b|c|d;"                       // five: ignored
        "44|a|b|c|d|e;"                      // two-character id: ignored
        "no bars here;"
        "5\t5\r5|s|x|3.1|丙|\x01text|1\n"_s);
    // Six entries go in; 111, 222 and 555 stay, in the order of the text.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].appid, u"111"_s);
    EXPECT_EQ(records[0].version, u"2.0"_s);
    EXPECT_EQ(records[0].name, u"甲"_s);
    EXPECT_EQ(records[0].message, u"来试试"_s);
    EXPECT_EQ(records[0].deviceType, 0);
    EXPECT_EQ(records[1].deviceType, 2);
    EXPECT_EQ(records[2].appid, u"555"_s);
    EXPECT_EQ(records[2].message, u"text"_s);
}

TEST(PromotionList, HugeListsAreCut)
{
    // The identifiers run from 1000 to 10999, all long enough and all different, so only the limit
    // on records can shorten the result.
    QString many;
    for (int i = 0; i < 10000; ++i)
        many += QStringLiteral("%1|s|x|1.0|name|msg;").arg(1000 + i);
    EXPECT_EQ(AppPromptCenter::parsePromotionList(many).size(), AppPromptCenter::kMaxListRecords);

    // 102,400 characters for each of the two last fields: an overlong field is cut, but its record
    // is kept. The record also has no closing ";", which the last one does not need.
    const QString big(100 * 1024, QLatin1Char('m'));
    const QList<Record> one = AppPromptCenter::parsePromotionList(u"123|s|x|1.0|"_s + big + u"|"_s + big);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].name.size(), AppPromptCenter::kMaxFieldLength);
    EXPECT_EQ(one[0].message.size(), AppPromptCenter::kMaxFieldLength);
}

TEST(AppPromptRecord, DeviceTypesAndPeriods)
{
    platform::ScopedClock clock(QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc()));
    // Never prompted before, like the record for any device below, so only the device type can be
    // the reason for the refusal.
    AppPrompt tablets(u"222"_s);
    tablets.prompDeviceTtype = AppPrompt::TabletOnly;
    EXPECT_FALSE(tablets.canPromptAtDate()); // the default device is a phone
    AppPrompt any(u"111"_s);
    EXPECT_TRUE(any.canPromptAtDate());
    // Six days are too few and exactly seven are enough: the limit itself counts as passed.
    any.lastPromptDate = clock.time().addDays(-6);
    EXPECT_FALSE(any.canPromptAtDate());
    any.lastPromptDate = clock.time().addDays(-7);
    EXPECT_TRUE(any.canPromptAtDate());

    // Archived and read back, dates as whole seconds.
    any.setAppVersion(u"2.1"_s);
    // fromArchive() hands over a new object that the caller must delete, or null for an empty
    // archive.
    std::unique_ptr<AppPrompt> back(AppPrompt::fromArchive(any.archived()));
    ASSERT_NE(back, nullptr);
    // Equal because the fixed clock stands at 12:00:00 with no milliseconds to lose.
    EXPECT_EQ(back->lastPromptDate, any.lastPromptDate);
    EXPECT_EQ(back->getAppVersion(), u"2.1"_s);
    EXPECT_EQ(AppPrompt::fromArchive({}), nullptr);
}

class PromptCenterTest : public AdsFixture
{
protected:
    void SetUp() override
    {
        AdsFixture::SetUp();
        // The installed version that the store's answer is compared with.
        QCoreApplication::setApplicationVersion(u"1.0"_s);
        ServiceHosts::setScheme(ServiceHosts::Service::Store, u"http"_s);
        // The fake speaks plain http only.
        ServiceHosts::setScheme(ServiceHosts::Service::Maker, u"http"_s);
        mList = mFake.route("GET", u"maker.dravik.example"_s, QString::fromLatin1(AppPromptCenter::kListPath));
        // By default there is no list, so only the app's own record can cause an alert; a test
        // that needs promotions replaces this answer.
        mList->respond(FakeResponse(404, "missing"));
        mLookup = mFake.route("GET", u"store.dravik.example"_s, u"/lookup"_s);
        serveVersion("1.0");
    }

    void TearDown() override
    {
        // The centre is shared and must stop before its file is removed; otherwise announced
        // versions and the date of the last list read could reach the next test.
        center()->end();
        QFile::remove(Utility::appDocumentsFile(QString::fromLatin1(AppPromptCenter::kStoreFile)));
        AdsFixture::TearDown();
    }

    static AppPromptCenter *center() { return AppPromptCenter::sharedAppPromptCenter(); }

    // Replaces the answer for later look-ups. For "1.2" the body is
    // {"resultCount":1,"results":[{"version":"1.2"}]}.
    void serveVersion(const char *version)
    {
        mLookup->respond(FakeResponse::json(
            QByteArray(R"({"resultCount":1,"results":[{"version":")") + version + R"("}]})"));
    }

    // Starts the centre and lets the list read, the look-ups and the
    // prompt's wait run to their end.
    void startAndSettle()
    {
        center()->start(&mRoot, u"123456"_s);
        // EXPECT rather than ASSERT: after a timeout the test still runs its own checks, which
        // then show how far the centre got.
        EXPECT_TRUE(waitUntil([] { return !center()->isBusy(); }, kSettleMs))
            << "the centre did not settle";
    }

    static constexpr int kSettleMs = 10000;

    int alerts() const { return mAlerts.presenter().asked().size(); }

    // Delays run at a thousandth of their length, so a wait of 1,000 ms takes 1 ms.
    platform::ScopedTimeScale mFast{0.001};
    platform::ViewController mRoot;
    std::shared_ptr<FakeRoute> mList;
    std::shared_ptr<FakeRoute> mLookup;
};

TEST_F(PromptCenterTest, SameVersionInTheStoreShowsNothing)
{
    startAndSettle();
    // Shows that the store was really asked, so the missing alert comes from the equal versions.
    EXPECT_GE(mLookup->hits(), 1);
    EXPECT_EQ(alerts(), 0);
}

TEST_F(PromptCenterTest, NewerOwnVersionIsAnnouncedOnceAndUpgradeOpensTheStorePage)
{
    serveVersion("1.2");
    // The index of the button to press, set before the start because the alert is answered as soon
    // as it is asked.
    mAlerts.presenter().answer(1); // 升级
    startAndSettle();
    // ASSERT, since first() on an empty list would crash.
    ASSERT_EQ(alerts(), 1);
    const platform::AskedAlert asked = mAlerts.presenter().asked().first();
    EXPECT_EQ(asked.title, u"温馨提示"_s);
    EXPECT_TRUE(asked.message.contains(u"(V1.2)新版本发布了，是否要去更新？"_s)) << asked.message.toStdString();
    EXPECT_EQ(asked.buttons, (QStringList{u"稍后提醒"_s, u"升级"_s}));
    ASSERT_EQ(mOpener.opener().opened().size(), 1);
    EXPECT_EQ(mOpener.opener().opened().first(), QUrl(u"http://store.dravik.example/app/id123456"_s));
    EXPECT_TRUE(center()->prompted());

    // The next start finds it announced: no second alert for the same version.
    center()->end();
    // The store still offers 1.2 and the answer is still set, so only the stored record holds the
    // alert back. The count covers both starts.
    startAndSettle();
    EXPECT_EQ(alerts(), 1);
}

// "稍后提醒", or the alert closed without a button (-1: Escape or the close
// box), which counts as it.
class LaterReminderTest : public PromptCenterTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(LaterReminderTest, ComesBackForAStillNewerVersion)
{
    platform::ScopedClock clock(QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc()));
    serveVersion("1.2");
    mAlerts.presenter().answer(GetParam());
    startAndSettle();
    ASSERT_EQ(alerts(), 1);
    ASSERT_TRUE(center()->app(u"123456"_s));
    // Putting it off blocks this version in the record, while prompted() stays false, unlike after
    // an upgrade.
    EXPECT_FALSE(center()->app(u"123456"_s)->canPrompt);
    EXPECT_FALSE(center()->prompted());

    // Same version later: nothing; a newer one a week later: asked again.
    center()->end();
    clock.advanceMSecs(3LL * 24 * 3600 * 1000);
    startAndSettle();
    EXPECT_EQ(alerts(), 1);
    center()->end();
    serveVersion("1.3");
    // 3 + 8 = 11 days after the first alert, which is past the seven-day period, so the newer
    // version may be announced.
    clock.advanceMSecs(8LL * 24 * 3600 * 1000);
    startAndSettle();
    EXPECT_EQ(alerts(), 2);
}

INSTANTIATE_TEST_SUITE_P(ButtonOrClose, LaterReminderTest, ::testing::Values(0, -1));

TEST_F(PromptCenterTest, EndingWhileThePromptWaitsShowsNothing)
{
    // A wait long enough to end the centre within it, short enough to have
    // passed by the end of the test.
    platform::ScopedTimeScale slower(0.01);
    serveVersion("2.0");
    center()->start(&mRoot, u"123456"_s);
    // A changed record means the look-up has been handled while the alert is still to come, which
    // is the moment to end the centre. The record may not exist yet, hence the null check.
    ASSERT_TRUE(waitUntil([] {
        const AppPrompt *own = center()->app(u"123456"_s);
        return own && own->isChanged();
    }, kSettleMs));
    ASSERT_EQ(alerts(), 0);
    ASSERT_TRUE(center()->isBusy()) << "the prompt waits";
    center()->end();
    EXPECT_FALSE(center()->isBusy());
    // Waits for twice the scaled delay, so an alert that end() had failed to cancel would have
    // appeared by then.
    EXPECT_FALSE(waitUntil([&] { return alerts() > 0; }, 2 * platform::Delayed::scaled(AppPromptCenter::kPromptWaitMs)));
}

TEST_F(PromptCenterTest, PromotionListIsReadAndStored)
{
    // The first record is complete; the second has six fields too but a two-character identifier,
    // so it must be dropped.
    mList->respond(FakeResponse::text(u"777|p://|x|1.0|推荐应用|好用;88|x|y|z|w|v"_s, "utf-8"));
    serveVersion("1.0");
    startAndSettle();
    EXPECT_EQ(mList->hits(), 1);
    ASSERT_NE(center()->app(u"777"_s), nullptr);
    EXPECT_EQ(center()->app(u"777"_s)->appName, u"推荐应用"_s);
    EXPECT_EQ(center()->app(u"88"_s), nullptr);
    // The list is not read again within five days.
    center()->end();
    startAndSettle();
    EXPECT_EQ(mList->hits(), 1);
    ASSERT_NE(center()->app(u"777"_s), nullptr) << "records come back from the stored file";
}

TEST_F(PromptCenterTest, AStoreAnswerThatIsNotJsonChangesNothing)
{
    // The status is 200, so the answer can be refused only for its content.
    mLookup->respond(FakeResponse(200, "<html>busy</html>", "text/html"));
    startAndSettle();
    EXPECT_EQ(alerts(), 0);
    ASSERT_NE(center()->app(u"123456"_s), nullptr);
    EXPECT_FALSE(center()->app(u"123456"_s)->isChanged());
}

} // namespace
