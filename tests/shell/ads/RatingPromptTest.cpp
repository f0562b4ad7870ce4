/*
 * Checks the prompt that asks for a rating after a number of starts, then the helpers that build
 * map, phone, mail and store addresses. ShowRatingInfo() counts each start in the user defaults
 * and on the seventeenth schedules an alert, whose answer either begins a new round or marks the
 * app as rated. The alert comes on a later turn of the event loop, so a test sets its answer
 * first, counts the starts and then lets the loop turn.
 */
#include "AdsFixture.h"

#include "foundation/net/ServiceHosts.h"
#include "shell/ads/AppStore.h"
#include "shell/ads/AppUtils.h"

#include <QUrlQuery>

namespace {

class RatingPromptTest : public AdsFixture
{
protected:
    void SetUp() override
    {
        AdsFixture::SetUp();
        ServiceHosts::setScheme(ServiceHosts::Service::Store, u"http"_s);
    }

    // A key that was never written reads as 0, so this also holds before the first start.
    int starts() const
    {
        return platform::UserDefaults::standardUserDefaults().value(QLatin1String(AppUtils::kStartupKey)).toInt();
    }
    bool rated() const
    {
        return platform::UserDefaults::standardUserDefaults().value(QLatin1String(AppUtils::kRatedKey)).toBool();
    }
    // Counts `n` starts and lets a due prompt come up: its delay is the
    // next turn of the loop here.
    void start(int n, const QString &appID = u"123456"_s)
    {
        for (int i = 0; i < n; ++i)
            AppUtils::sharedAppUtils()->ShowRatingInfo(appID);
        // ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(test::nextTurnPassed());
    }
    int questions() const { return mAlerts.presenter().asked().size(); }

    // With a factor of zero the prompt's delay is gone, but it still needs a turn of the loop.
    platform::ScopedTimeScale mFast{0.0};
};

TEST_F(RatingPromptTest, SeventeenthStartAsksAndCancelWaitsForTheNextSeventeen)
{
    start(16);
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(starts(), 16);

    mAlerts.presenter().answer(0); // 下次再说
    start(1);
    ASSERT_EQ(questions(), 1);
    const platform::AskedAlert asked = mAlerts.presenter().asked().first();
    EXPECT_TRUE(asked.title.isEmpty());
    EXPECT_EQ(asked.message, u"如果你喜欢岚舟书简，来鼓励岚舟升级做得更好吧！"_s);
    EXPECT_EQ(asked.buttons, (QStringList{u"下次再说"_s, u"评分"_s}));
    EXPECT_FALSE(rated());
    // Asking sets the count back to 0, so the next alert needs another 16 + 1 starts.
    EXPECT_EQ(starts(), 0);
    EXPECT_TRUE(mOpener.opener().opened().isEmpty());

    start(16);
    EXPECT_EQ(questions(), 1);
    mAlerts.presenter().answer(1); // 评分
    start(1);
    EXPECT_EQ(questions(), 2);
    EXPECT_TRUE(rated());
    ASSERT_EQ(mOpener.opener().opened().size(), 1);
    const QUrl review = mOpener.opener().opened().first();
    EXPECT_EQ(review.host(), u"store.dravik.example"_s);
    EXPECT_EQ(review.path(), u"/WebObjects/MZStore.woa/wa/viewContentsUserReviews"_s);
    EXPECT_TRUE(review.query().endsWith(u"&id=123456"_s));

    // Rated: nothing counts any more.
    start(40);
    // Forty starts are more than two full rounds (34), so a count that still ran would have asked
    // again.
    EXPECT_EQ(starts(), 0);
    EXPECT_EQ(questions(), 2);
}

TEST_F(RatingPromptTest, AStartWithoutAnIdentifierChangesNothing)
{
    start(3, QString());
    EXPECT_EQ(starts(), 0);
    EXPECT_EQ(questions(), 0);
}

TEST_F(RatingPromptTest, NoSecondAlertWhileOneIsUp)
{
    AppUtils *utils = AppUtils::sharedAppUtils();
    // Makes the next call the seventeenth start without sixteen calls before it.
    platform::UserDefaults::standardUserDefaults().setValue(QLatin1String(AppUtils::kStartupKey), 16);
    // The alert is answered only after another due start came in meanwhile.
    mAlerts.presenter().answer(0);
    utils->ShowRatingInfo(u"123456"_s);
    // Makes the second call due as well, so only the pending alert can hold it back. The loop has
    // not turned between the two calls.
    platform::UserDefaults::standardUserDefaults().setValue(QLatin1String(AppUtils::kStartupKey), 16);
    utils->ShowRatingInfo(u"123456"_s);
    ASSERT_TRUE(test::nextTurnPassed());
    EXPECT_EQ(questions(), 1);
    // The flag must fall once the alert is answered, or no later round could ask.
    EXPECT_FALSE(utils->isAlertShowing());
}

TEST(AppUtilsHelpers, AddressesAndNumbers)
{
    EXPECT_EQ(AppUtils::buildMapUrlStr(u"1 Main St"_s, u"New York"_s, u"NY"_s, u"10001"_s),
              u"1+Main+St+New+York,+NY+10001"_s);
    // A missing city gives null, not an address with a gap in it.
    EXPECT_TRUE(AppUtils::buildMapUrlStr(u"1 Main"_s, QString(), u"NY"_s, QString()).isNull());
    EXPECT_TRUE(AppUtils::cleanUpUSPhoneNumberStr(u"5551234"_s).isNull());
    // Trimmed before the cut, so the blank before the extension stays.
    EXPECT_EQ(AppUtils::cleanUpUSPhoneNumberStr(u" (555) 123-4567 x89#"_s), u"(555) 123-4567 "_s);
    // Each line break in the body becomes one CR LF: "\r\r\n" and "\n" both end up as %0D%0A. The
    // empty cc is allowed, while a missing subject, as below, makes the address invalid.
    const QUrl mail = AppUtils::ccMailUrl(u"a@b.example"_s, QString(), u"主题"_s, u"一\r\r\n二\n三"_s);
    EXPECT_EQ(mail.scheme(), u"mailto"_s);
    EXPECT_TRUE(mail.toString(QUrl::FullyEncoded).contains(u"body=%E4%B8%80%0D%0A%E4%BA%8C%0D%0A%E4%B8%89"_s));
    EXPECT_FALSE(AppUtils::ccMailUrl(u"a@b.example"_s, QString(), QString(), u"x"_s).isValid());
    // The %20 already in the path is kept and not escaped again to %2520.
    EXPECT_EQ(AppUtils::createNSUrlForPathStr(u"page%20two.html"_s, u"http://www.dravik.example/a/"_s),
              QUrl(u"http://www.dravik.example/a/page%20two.html"_s));
    EXPECT_FALSE(AppUtils::createNSUrlForPathStr(QString()).isValid());
}

TEST(AppStoreAddresses, IdentifiersAreDigitsOnly)
{
    // There is no fixture here, so the test brings its own home and defaults.
    test::ScopedHome home;
    platform::ScopedUserDefaults defaults;
    EXPECT_EQ(AppStore::root().scheme(), u"https"_s);
    EXPECT_TRUE(AppStore::reviewPageUrl(u"12a"_s).isEmpty());
    EXPECT_TRUE(AppStore::lookupUrl(u"1&x=2"_s, u"CN"_s).isEmpty());
    // The blank and the "&" must be encoded: the country comes back whole, and the "&" does not
    // start another parameter.
    const QUrl lookup = AppStore::lookupUrl(u"42"_s, u"C N&"_s);
    EXPECT_EQ(lookup.path(), u"/lookup"_s);
    EXPECT_EQ(QUrlQuery(lookup).queryItemValue(u"country"_s, QUrl::FullyDecoded), u"C N&"_s);
    EXPECT_EQ(QUrlQuery(lookup).queryItemValue(u"id"_s), u"42"_s);
    EXPECT_EQ(AppStore::appIDInPath(QUrl(u"https://store.dravik.example/cn/app/name/id12345?mt=8"_s)), u"12345"_s);
    // One letter after the digits rejects the whole identifier; it is not cut to "12".
    EXPECT_TRUE(AppStore::appIDInPath(QUrl(u"https://store.dravik.example/app/id12x"_s)).isNull());
}

} // namespace
