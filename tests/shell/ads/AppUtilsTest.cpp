// The application utilities' general helpers: reading a document's
// encoding, mail, maps, phone numbers and language names.

#include "AdsFixture.h"

#include "foundation/VTCharsetConvert.h"
#include "foundation/net/HttpClient.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/MailComposer.h"
#include "platform/ui/ViewController.h"
#include "shell/VTMFMailComposeViewController.h"
#include "shell/ads/AppUtils.h"
#include "support/StandInMailClient.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrlQuery>

namespace {

const QString kDocHost = u"docs.other.example"_s;

QString documentUrl(const QString &path)
{
    return u"http://"_s + kDocHost + path;
}

// Sends a charset name through the converter and back, so expected values are spelt the way the
// converter spells them and a row may use an alias such as cp936.
QString encodingName(const QString &charset)
{
    return VTCharsetConvert::VTCFEncodeNameFrom(VTCharsetConvert::VTCFEncodingValueFromName(charset));
}

class AppUtilsDocument : public AdsFixture
{
protected:
    // Runs delayed calls at a hundredth of their length while the fixture lives, the opposite of
    // the scale of 1000 that AdCenterTest uses to push one far off.
    platform::ScopedTimeScale mFast{0.01};
};

TEST_F(AppUtilsDocument, ReportsTheEncodingOfANonEmptyTextThatLoadedWell)
{
    const QString chinese = u"<html><body><p>岚舟书简：编码测试</p></body></html>"_s;
    struct Case
    {
        const char *path;
        FakeResponse response;
        bool loaded;
        QString encoding;
    };
    // The failing rows differ in their cause: an empty body, a 404 with the same body as the first
    // row, a body one byte over the limit, a connection reset after ten bytes, and a server that
    // does not answer.
    const QList<Case> cases = {
        {"/gbk.html", FakeResponse::html(chinese, "gbk"), true, encodingName(u"cp936"_s)},
        {"/utf8.html",
         FakeResponse::html(u"<html><head><meta charset=\"utf-8\"></head><body>岚舟书简</body></html>"_s, "utf-8"),
         true, encodingName(u"UTF-8"_s)},
        {"/empty.html", FakeResponse(200, QByteArray(), "text/html"), false, QString()},
        {"/missing.html", FakeResponse::html(chinese, "gbk").withStatus(404), false, QString()},
        {"/long.html", FakeResponse(200, QByteArray(AppUtils::kMaxDocumentBytes + 1, 'a'), "text/html"), false,
         QString()},
        {"/cut.html", FakeResponse::html(chinese, "gbk").withResetAfter(10), false, QString()},
        {"/silent.html", FakeResponse::stall(), false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        mFake.route("GET", kDocHost, QString::fromLatin1(c.path))->respond(c.response);
        // Starts with a leftover value because the call has to overwrite its argument on failure
        // as well: rows that do not load expect an empty name.
        VTCharsetConvert::Encoding encoding{"stale"};
        EXPECT_EQ(AppUtils::getStringEncoding(&encoding, documentUrl(QString::fromLatin1(c.path))), c.loaded);
        EXPECT_EQ(VTCharsetConvert::VTCFEncodeNameFrom(encoding), c.encoding);
    }
    // If the converter did not know cp936, the expected name in the first row would be empty and
    // that row would no longer show that an encoding was found.
    EXPECT_FALSE(encodingName(u"cp936"_s).isEmpty());
}

TEST_F(AppUtilsDocument, TakesOnlyWebAddressesAndSendsNoCookies)
{
    const QUrl page(documentUrl(u"/page.html"_s));
    mFake.route("GET", kDocHost, u"/page.html"_s)
        ->respond(FakeResponse::html(u"<p>页面</p>"_s, "gbk").withCookie("tracker=1; path=/"));
    // Stored in the shared jar for this very host and path, so a request that used the jar would
    // send it and the Cookie header below would not be empty.
    QNetworkCookie stored("sid", "secret");
    stored.setDomain(kDocHost);
    stored.setPath(u"/"_s);
    HttpClient::threadManager()->cookieJar()->setCookiesFromUrl({stored}, page);

    VTCharsetConvert::Encoding encoding;
    ASSERT_TRUE(AppUtils::getStringEncoding(&encoding, page.toString()));
    ASSERT_EQ(mFake.requests(kDocHost).size(), 1);
    EXPECT_TRUE(mFake.requests(kDocHost).first().header("Cookie").isEmpty());
    const QList<QNetworkCookie> kept = HttpClient::threadManager()->cookieJar()->cookiesForUrl(page);
    // The page's answer sets a cookie called tracker; had it been kept, there would be two here.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().name(), QByteArray("sid"));
    // The jar belongs to the shared network manager and outlives the test, so the cookie must not
    // stay behind.
    HttpClient::threadManager()->cookieJar()->deleteCookie(stored);

    // The file really exists and can be read, so a refusal below is due to the kind of address and
    // not to a missing file.
    QFile local(mHome.path() + u"/local.html"_s);
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("<p>local</p>");
    local.close();
    const QStringList refused = {QUrl::fromLocalFile(local.fileName()).toString(),
                                 u"file://localhost"_s + local.fileName(), u"ftp://"_s + kDocHost + u"/a"_s,
                                 u"page.html"_s, QString()};
    for (const QString &address : refused) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_FALSE(AppUtils::getStringEncoding(&encoding, address));
        // The variable still holds the result of the good read, or of the previous round, so this
        // also asks that a refusal clears it.
        EXPECT_FALSE(encoding.isValid());
    }
    // Still the one request from the good read: the ftp address names the same host, yet nothing
    // more arrived there.
    EXPECT_EQ(mFake.requests(kDocHost).size(), 1);
}

TEST_F(AppUtilsDocument, HtmlMailOpensItsAddress)
{
    AppUtils *utils = AppUtils::sharedAppUtils();
    EXPECT_TRUE(utils->sendHtmlCCMailWithAddressStr(u"a@b.example"_s, u"c@d.example"_s, u"主题 & 更多"_s,
                                                     u"<p>a=1&b=2?</p>"_s));
    ASSERT_EQ(mOpener.opener().opened().size(), 1);
    const QUrl mail = mOpener.opener().opened().first();
    EXPECT_EQ(mail.scheme(), u"mailto"_s);
    EXPECT_EQ(mail.path(), u"a@b.example"_s);
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue(u"cc"_s, QUrl::FullyDecoded), u"c@d.example"_s);
    // The subject and the body hold &, = and ?, which come back whole only if they were escaped
    // when the address was built.
    EXPECT_EQ(query.queryItemValue(u"subject"_s, QUrl::FullyDecoded), u"主题 & 更多"_s);
    EXPECT_EQ(query.queryItemValue(u"body"_s, QUrl::FullyDecoded), u"<p>a=1&b=2?</p>"_s);
    // An unescaped & in the subject or the body would split it and raise the count above cc,
    // subject and body.
    EXPECT_EQ(query.queryItems().size(), 3);

    // A mail without a subject is none.
    EXPECT_FALSE(utils->sendHtmlCCMailWithAddressStr(u"a@b.example"_s, QString(), QString(), u"<p>x</p>"_s));
    EXPECT_EQ(mOpener.opener().opened().size(), 1);
}

// The map service's pages open in the browser on the configured host.
TEST_F(AppUtilsDocument, MapsOpenTheServicesPageWithTheQuery)
{
    AppUtils *utils = AppUtils::sharedAppUtils();
    // Returns the query of the last address opened in its encoded form, so the tests below compare
    // the exact escaping, and checks the host on the way.
    const auto lastQuery = [this] {
        const QUrl url = mOpener.opener().opened().last();
        EXPECT_EQ(url.host(), ServiceHosts::host(ServiceHosts::Service::Maps));
        return url.query(QUrl::FullyEncoded);
    };

    ASSERT_TRUE(utils->openMapsWithAddressStr(u"1 Main St"_s, u"New York"_s, u"NY"_s, u"10001"_s));
    EXPECT_EQ(mOpener.opener().opened().last().scheme(), u"http"_s);
    // Street, city, state and postcode are joined in that order, with a comma after the city, and
    // spaces become plus signs.
    EXPECT_EQ(lastQuery(), u"q=1+Main+St+New+York,+NY+10001"_s);
    // Nothing in an address ends the query value early.
    ASSERT_TRUE(utils->openMapsWithAddressStr(u"A&B #2"_s, u"X=Y"_s, u"Z"_s, QString()));
    // &, # and = turn into %26, %23 and %3D, and the missing postcode leaves no plus sign at the
    // end.
    EXPECT_EQ(lastQuery(), u"q=A%26B+%232+X%3DY,+Z"_s);
    ASSERT_TRUE(utils->openMapsWithLatitude(39.9042, -116.4074));
    // Coordinates are written with six decimals, so 39.9042 becomes 39.904200.
    EXPECT_EQ(lastQuery(), u"ll=39.904200,-116.407400"_s);
    ASSERT_TRUE(utils->openMapsAtStartingAddress(u"1 Main"_s, u"Boston"_s, u"MA"_s, QString(), u"2 Elm"_s,
                                                 u"Salem"_s, u"MA"_s, u"01970"_s));
    // The destination leads in the query although the call takes the starting address first.
    EXPECT_EQ(lastQuery(), u"daddr=2+Elm+Salem,+MA+01970&saddr=1+Main+Boston,+MA"_s);

    // Both calls below lack a city, the second one at its destination, and must open nothing. A
    // missing postcode was accepted above, so the city is what counts.
    const int opened = mOpener.opener().opened().size();
    EXPECT_FALSE(utils->openMapsWithAddressStr(u"1 Main"_s, QString(), u"NY"_s, QString()));
    EXPECT_FALSE(utils->openMapsAtStartingAddress(u"1 Main"_s, u"Boston"_s, u"MA"_s, QString(), u"2 Elm"_s,
                                                  QString(), u"MA"_s, QString()));
    EXPECT_EQ(mOpener.opener().opened().size(), opened);

    ServiceHosts::setHost(ServiceHosts::Service::Maps, u"maps.other.example"_s);
    ServiceHosts::setScheme(ServiceHosts::Service::Maps, u"https"_s);
    ASSERT_TRUE(utils->openMapsWithLatitude(1, 2));
    // The same utils object is used as before the change, so host and scheme have to be looked up
    // when the address is built.
    EXPECT_EQ(mOpener.opener().opened().last(), QUrl(u"https://maps.other.example/?ll=1.000000,2.000000"_s));
}

TEST(AppUtilsPhone, NumbersAreCleanedAndADesktopNeitherCallsNorTexts)
{
    struct Case
    {
        QString number;
        QString url; // "tel:" address; empty when none
    };
    // Eight characters are enough, as in 555-1234, and seven are not. An extension is cut from a
    // late "x" on, so "(555) 123-4567 x89" keeps the space before it as %20, while the "x" at
    // index 3 of 555x1234567 stays. A question mark is escaped to %3F and so remains part of the
    // number.
    const QList<Case> cases = {
        {u"555-1234"_s, u"tel:555-1234"_s},
        {u"5551234"_s, QString()},                 // 7 characters: too short
        {u"  *#5551#  "_s, QString()},             // long enough only before cleaning
        {u"(555) 123-4567 x89"_s, u"tel:(555)%20123-4567%20"_s},
        {u"555-123-4567x89"_s, u"tel:555-123-4567"_s},
        {u"555x1234567"_s, u"tel:555x1234567"_s},  // an "x" early stays
        {u"5551234567?body=hi"_s, u"tel:5551234567%3Fbody=hi"_s},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        const QUrl url = AppUtils::phoneNumberUrl(u"tel"_s, c.number);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.url);
        // Guards the row with ?body=hi: the text after the question mark must not become a query
        // of the address.
        EXPECT_FALSE(url.hasQuery());
    }

    // This suite has no fixture to supply an opener, so it installs one of its own to show that
    // neither refusal opened an address.
    platform::ScopedUrlOpener opener;
    EXPECT_FALSE(AppUtils::deviceModel().contains(u"iPhone"_s));
    EXPECT_FALSE(AppUtils::sharedAppUtils()->placeCallWithPhoneNumStr(u"555-123-4567"_s));
    EXPECT_FALSE(AppUtils::sharedAppUtils()->sendSmsTextMsgWithPhoneNumStr(u"555-123-4567"_s));
    EXPECT_TRUE(opener.opener().opened().isEmpty());
}

TEST(AppUtilsLocale, LanguageNamesInTheCurrentLocale)
{
    // A default-constructed QLocale is a copy of the current default. It is kept because
    // setDefault changes the whole process and has to be undone at the end.
    const QLocale previous;
    EXPECT_EQ(AppUtils::englishLocale().language(), QLocale::English);

    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(AppUtils::displayLanguage(u"fr"_s), u"法语"_s);
    // The region is left out of the name: en_US gives the plain word for English. The de-AT row
    // shows the same with a hyphen in place of the underscore.
    EXPECT_EQ(AppUtils::displayLanguage(u"en_US"_s), u"英语"_s);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(AppUtils::displayLanguage(u"zh"_s), u"Chinese"_s);
    EXPECT_EQ(AppUtils::displayLanguage(u"de-AT"_s), u"German"_s);
    // An unknown code gives a null string, the same answer as no code at all, and not the code
    // itself.
    EXPECT_TRUE(AppUtils::displayLanguage(u"zz"_s).isNull());
    EXPECT_TRUE(AppUtils::displayLanguage(QString()).isNull());
    QLocale::setDefault(previous);
}

// A screen that hears how its mail ended.
class MailingScreen : public platform::ViewController, public VTMFMailComposeViewControllerDelegate
{
public:
    QList<VTMFMailComposeViewController::Result> results;
    QList<bool> hadComposer;

    void mailComposeController(VTMFMailComposeViewController *controller,
                               platform::MailComposer::Result result) override
    {
        results << result;
        // Notes whether a composer was passed and does not keep the pointer, so the checks made
        // later do not depend on how long the composer lives.
        hadComposer << (controller != nullptr);
    }
};

class AppUtilsComposerMail : public ::testing::Test
{
protected:
    // Fixes the whole mail except for the two things the tests vary, the controller and the
    // attachment's type, and returns whether the composer was taken up.
    bool send(platform::ViewController *controller, const QString &mime = u"text/plain"_s)
    {
        return AppUtils::sharedAppUtils()->sendComposerMailForController(
            controller, {u"to@a.example"_s}, {u"cc@a.example"_s}, {u"bcc@a.example"_s}, u"<p>正文</p>"_s, true,
            QByteArray("notes"), mime, u"notes.txt"_s, u"主题"_s);
    }

    test::ScopedHome mHome;
    test::ScopedDesktopMailComposer mComposer;
};

TEST_F(AppUtilsComposerMail, TheComposerIsHandedTheMailAndTheScreenHearsTheEnd)
{
    test::StandInMailClient client;
    MailingScreen screen;
    ASSERT_TRUE(send(&screen));
    // The result is told after send has returned, once the launched client has ended, hence the
    // wait of up to ten seconds.
    ASSERT_TRUE(test::waitUntil([&] { return !screen.results.isEmpty(); }, 10000));
    EXPECT_EQ(screen.results, QList{VTMFMailComposeViewController::Result::Sent});
    EXPECT_EQ(screen.hadComposer, QList{true});
    ASSERT_EQ(client.launches().size(), 1);
    const QStringList arguments = client.launches().first();
    // Four options with their values make eight, the attachment adds two and the recipient one.
    // Asserted because the checks below index up to 10.
    ASSERT_EQ(arguments.size(), 11);
    EXPECT_EQ(arguments.mid(0, 8), (QStringList{u"--cc"_s, u"cc@a.example"_s, u"--bcc"_s, u"bcc@a.example"_s,
                                                u"--subject"_s, u"主题"_s, u"--body"_s, u"<p>正文</p>"_s}));
    EXPECT_EQ(arguments[8], u"--attach"_s);
    EXPECT_EQ(QFileInfo(arguments[9]).fileName(), u"notes.txt"_s);
    // Read after the client has ended, so the temporary copy of the attachment has to outlast the
    // launch.
    EXPECT_EQ(test::readFile(arguments[9]), QByteArray("notes"));
    EXPECT_EQ(arguments[10], u"to@a.example"_s);

    // An attachment without its type stays behind; a failed launch is told.
    client.setExitCode(3);
    ASSERT_TRUE(send(&screen, QString()));
    // The screen keeps the first mail's result, so the second one is in when the list reaches two.
    // The client now ends with exit code 3, which has to arrive as Failed.
    ASSERT_TRUE(test::waitUntil([&] { return screen.results.size() == 2; }, 10000));
    EXPECT_EQ(screen.results.last(), VTMFMailComposeViewController::Result::Failed);
    EXPECT_FALSE(client.launches().last().contains(u"--attach"_s));
}

TEST_F(AppUtilsComposerMail, NothingIsShownWithoutAMailClientOrADelegate)
{
    {
        // A client is present in this block, so both refusals come from the controller: one does
        // not implement the delegate, the other is null.
        test::StandInMailClient client;
        platform::ViewController plain;
        EXPECT_FALSE(send(&plain));
        EXPECT_FALSE(send(nullptr));
        // Gives a launch made by mistake 50 ms to be recorded before the list is checked.
        test::waitUntil([] { return false; }, 50);
        EXPECT_TRUE(client.launches().isEmpty());
    }
    test::ScopedEnv path("PATH", mHome.path().toLocal8Bit());
    MailingScreen screen;
    EXPECT_FALSE(send(&screen));
}

} // namespace
