/*
 * Collects application helpers: a rating reminder, mail, map and phone addresses, a page charset
 * probe and locale names. Apart from the reminder, the helpers here keep no state: they build a
 * value or a URL, and the openers hand that to UrlOpener. Builders return an empty result for
 * unusable input, which the openers turn into false. The reminder counts starts in UserDefaults,
 * waits, and then passes through showRatingAlert() and presentWhenFree() to the button handler,
 * with mAlertShowing keeping a second alert away.
 */
#include "shell/ads/AppUtils.h"

#include "foundation/net/HttpRequest.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/AlertPresenter.h"
#include "platform/Delayed.h"
#include "platform/MailComposer.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/ui/ViewController.h"
#include "shell/VTMFMailComposeViewController.h"
#include "shell/ads/AppStore.h"
#include "shell/ads/PromptGate.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QSysInfo>

#include <unicode/uloc.h>

namespace {

const QString kDefaultMessage = QStringLiteral("如果你喜欢岚舟书简，来鼓励岚舟升级做得更好吧！");

// Decodes before encoding, so that text which is already escaped isn't escaped twice: "a b" and
// "a%20b" both give "a%20b". The listed signs stay because they structure an address.
QString reescaped(const QString &text)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(QUrl::fromPercentEncoding(text.toUtf8()), "/:?&=#%+@;,~"));
}

// A map query value: the built address keeps its "+" blanks and its commas,
// everything else that could end the value is escaped.
QString mapValue(const QString &text)
{
    // "Elm+St,+Reno" passes unchanged, while "A&B" becomes "A%26B".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, ",+"));
}

} // namespace

AppUtils::AppUtils() = default;

AppUtils *AppUtils::sharedAppUtils()
{
    static AppUtils *instance = new AppUtils();
    return instance;
}

void AppUtils::ShowRatingInfo(const QString &appID)
{
    ShowRatingInfo(appID, kDefaultMessage);
}

// Meant to be called once per start. With a threshold of 3 the first three calls store 1, 2 and 3,
// and the fourth resets the count and schedules the alert. Once the rated flag is stored, nothing
// is counted or shown.
void AppUtils::ShowRatingInfo(const QString &appID, const QString &message)
{
    if (appID.isEmpty())
        return;
    // Kept for the button handler, which builds the review address long after this call has
    // returned.
    m_appID = appID;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults.value(QLatin1String(kRatedKey)).toBool())
        return;
    const int starts = defaults.value(QLatin1String(kStartupKey)).toInt();
    if (starts < kPromptAfterStarts) {
        defaults.setValue(QLatin1String(kStartupKey), starts + 1);
        defaults.synchronize();
        return;
    }
    // Reset before the alert is shown, so putting it off begins a new count.
    defaults.setValue(QLatin1String(kStartupKey), 0);
    defaults.synchronize();
    platform::Delayed::after(this, QStringLiteral("rating"), kPromptDelayMs, [this, message] { showRatingAlert(message); });
}

void AppUtils::showRatingAlert(const QString &message)
{
    if (mAlertShowing)
        return;
    presentWhenFree(message);
}

void AppUtils::presentWhenFree(const QString &message)
{
    // Never over the verify-code panel, another alert or a running send.
    if (PromptGate::interfaceBusy()) {
        // The retry goes through showRatingAlert(), so the check for an alert already up is made
        // again.
        platform::Delayed::after(this, QStringLiteral("rating"), PromptGate::kRetryMs,
                                 [this, message] { showRatingAlert(message); });
        return;
    }
    // Raised before question(), which returns only with the answer; the button handler lowers it.
    mAlertShowing = true;
    const int index = platform::AlertPresenter::shared()->question(
        QString(), message, {QStringLiteral("下次再说"), QStringLiteral("评分")});
    alertViewClickedButtonAtIndex(kAlertTag, index);
}

void AppUtils::alertViewClickedButtonAtIndex(int tag, int index)
{
    if (tag != kAlertTag)
        return;
    // Index 1 is "评分". Any other result just lowers the flag, and the reminder returns after
    // another round of starts.
    if (index == 1) {
        const QUrl review = AppStore::reviewPageUrl(m_appID);
        if (!review.isEmpty())
            platform::UrlOpener::shared()->open(review);
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setValue(QLatin1String(kRatedVersionKey), productVersion());
        // Set whether or not the review page opened, so choosing to rate ends the reminders for
        // good.
        defaults.setValue(QLatin1String(kRatedKey), true);
        defaults.synchronize();
    }
    mAlertShowing = false;
}

QString AppUtils::productName()
{
    return QGuiApplication::applicationDisplayName();
}

QString AppUtils::productVersion()
{
    return QCoreApplication::applicationVersion();
}

// Returns an empty QUrl if either part can't be parsed. Without a base the path is returned alone
// and may be relative. With one, the usual URL resolution applies: a base path of /a/b and the
// path c give /a/c, and a path that has its own scheme replaces the base.
QUrl AppUtils::createNSUrlForPathStr(const QString &path, const QString &base)
{
    if (path.isEmpty())
        return {};
    const QUrl relative(reescaped(path), QUrl::StrictMode);
    if (!relative.isValid())
        return {};
    if (base.isEmpty())
        return relative;
    const QUrl root(reescaped(base), QUrl::StrictMode);
    if (!root.isValid())
        return {};
    return root.resolved(relative);
}

bool AppUtils::openApplicationWithUrlStr(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QUrl url = createNSUrlForPathStr(text);
    // A relative address is valid to QUrl too, so the scheme is tested separately.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return platform::UrlOpener::shared()->open(url);
}

bool AppUtils::openSafariWithUrl(const QString &text)
{
    if (text.isEmpty())
        return false;
    return openApplicationWithUrlStr(text.contains(QLatin1String("http://")) ? text
                                                                             : QStringLiteral("http://") + text);
}

// Address, subject and body are required, cc is optional. Each value is percent-encoded, so an "&"
// or "?" in the text can't start another header field.
QUrl AppUtils::ccMailUrl(const QString &address, const QString &cc, const QString &subject, const QString &body)
{
    if (address.isEmpty() || subject.isEmpty() || body.isEmpty())
        return {};
    QString text = body;
    // Brings all line ends to LF first and then to CR LF. The order matters: CR CR LF must go
    // before CR LF, or a stray CR would remain, and without the LF step existing CR LF pairs would
    // be doubled up.
    text.replace(QLatin1String("\r\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const auto escaped = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QString mail = QStringLiteral("mailto:") + escaped(address) + QLatin1Char('?');
    if (!cc.isEmpty())
        mail += QStringLiteral("cc=") + escaped(cc) + QLatin1Char('&');
    mail += QStringLiteral("subject=") + escaped(subject) + QStringLiteral("&body=") + escaped(text);
    return QUrl(mail, QUrl::StrictMode);
}

// Differs from ccMailUrl() in leaving the line ends of the body alone.
QUrl AppUtils::htmlCCMailUrl(const QString &address, const QString &cc, const QString &subject,
                             const QString &htmlBody)
{
    if (address.isEmpty() || subject.isEmpty() || htmlBody.isEmpty())
        return {};
    const auto escaped = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QString mail = QStringLiteral("mailto:") + escaped(address) + QLatin1Char('?');
    if (!cc.isEmpty())
        mail += QStringLiteral("cc=") + escaped(cc) + QLatin1Char('&');
    mail += QStringLiteral("subject=") + escaped(subject) + QStringLiteral("&body=") + escaped(htmlBody);
    return QUrl(mail, QUrl::StrictMode);
}

bool AppUtils::canUseMailComposer()
{
    return VTMFMailComposeViewController::canSendMail();
}

bool AppUtils::sendHtmlCCMailWithAddressStr(const QString &address, const QString &cc, const QString &subject,
                                            const QString &htmlBody)
{
    const QUrl url = htmlCCMailUrl(address, cc, subject, htmlBody);
    // Missing fields give an empty QUrl, which is not valid, so the result is false and nothing is
    // opened.
    return url.isValid() && platform::UrlOpener::shared()->open(url);
}

// True means that the composer was presented, not that the mail was sent; the outcome reaches the
// controller through its delegate method.
bool AppUtils::sendComposerMailForController(platform::ViewController *controller, const QStringList &toAddresses,
                                             const QStringList &ccAddresses, const QStringList &bccAddresses,
                                             const QString &mailBodyStr, bool isHTML,
                                             const QByteArray &attachmentData, const QString &attachmentMimeType,
                                             const QString &attachmentFileName, const QString &mailSubject)
{
    // The controller itself must implement the delegate interface. A null controller also yields
    // null here and the call fails.
    auto *delegate = dynamic_cast<VTMFMailComposeViewControllerDelegate *>(controller);
    if (!delegate || !canUseMailComposer())
        return false;
    auto *composer = new VTMFMailComposeViewController(controller);
    composer->setToRecipients(toAddresses);
    composer->setCcRecipients(ccAddresses);
    composer->setBccRecipients(bccAddresses);
    composer->setSubject(mailSubject);
    composer->setMessageBody(mailBodyStr, isHTML);
    // Data, type and file name are needed together; if one is empty the mail is presented without
    // the attachment.
    if (!attachmentData.isEmpty() && !attachmentMimeType.isEmpty() && !attachmentFileName.isEmpty())
        composer->addAttachmentData(attachmentData, attachmentMimeType, attachmentFileName);
    QPointer<platform::ViewController> guard(controller);
    QPointer<VTMFMailComposeViewController> sender(composer);
    // The delegate is a plain pointer to the same object as the controller, so the guard tells
    // whether it may still be called. The sender may already be null when the delegate receives
    // it.
    composer->present([guard, delegate, sender](VTMFMailComposeViewController::Result result) {
        if (guard)
            delegate->mailComposeController(sender, result);
    });
    return true;
}

// Loads the page synchronously, so the caller waits for the whole answer. The argument may be null
// when only success matters.
bool AppUtils::getStringEncoding(VTCharsetConvert::Encoding *encoding, const QString &address)
{
    // Reset first, so that a failed call leaves a default value and not the one from an earlier
    // page.
    if (encoding)
        *encoding = VTCharsetConvert::Encoding();
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    HttpRequest request(url);
    // The caller's address may be anywhere: it gets none of the session's
    // cookies and sets none.
    request.setUseCookiePersistence(false);
    request.setMaxAnswerBytes(kMaxDocumentBytes);
    // The request's own time-out is for silence; this bounds the whole load.
    platform::Delayed::after(&request, kDocumentTimeLimitMs, [&request] { request.cancel(); });
    request.startSynchronous();
    const int status = request.responseStatusCode();
    if (!request.error().isNull() || status < 200 || status > 299)
        return false;
    VTCharsetConvert::Encoding used;
    // The encoding is a by-product of decoding the page; an empty text counts as failure even with
    // a good status.
    const QString text = VTCharsetConvert::stringFromHTMLPageData(request.responseData(), &used);
    if (text.isEmpty())
        return false;
    if (encoding)
        *encoding = used;
    return true;
}

bool AppUtils::sendCCMailWithAddressStr(const QString &address, const QString &cc, const QString &subject,
                                        const QString &body)
{
    const QUrl url = ccMailUrl(address, cc, subject, body);
    return url.isValid() && platform::UrlOpener::shared()->open(url);
}

// "1 Main St", "Reno", "NV" and "89501" give "1+Main+St+Reno,+NV+89501". Only the zip may be
// missing; without one of the others the result is null, which the callers test.
QString AppUtils::buildMapUrlStr(const QString &address, const QString &city, const QString &state,
                                 const QString &zip)
{
    if (address.isEmpty() || city.isEmpty() || state.isEmpty())
        return {};
    QString text = QStringLiteral("%1+%2,+%3").arg(address, city, state);
    text.replace(QLatin1Char(' '), QLatin1Char('+'));
    if (!zip.isEmpty())
        text = QStringLiteral("%1+%2").arg(text, zip);
    return text;
}

bool AppUtils::openMapsWithQuery(const QString &query)
{
    QUrl url = ServiceHosts::root(ServiceHosts::Service::Maps);
    // Strict parsing expects a query that is already escaped; a malformed one makes the URL
    // invalid and the call returns false.
    url.setQuery(query, QUrl::StrictMode);
    return url.isValid() && platform::UrlOpener::shared()->open(url);
}

bool AppUtils::openMapsWithAddressStr(const QString &address, const QString &city, const QString &state,
                                      const QString &zip)
{
    const QString place = buildMapUrlStr(address, city, state, zip);
    if (place.isNull())
        return false;
    return openMapsWithQuery(QStringLiteral("q=") + mapValue(place));
}

bool AppUtils::openMapsWithLatitude(double latitude, double longitude)
{
    // "%f" writes six decimals, so 39.5 and -119.75 give "39.500000,-119.750000". mapValue() keeps
    // the comma that separates the two.
    return openMapsWithQuery(QStringLiteral("ll=") + mapValue(QString::asprintf("%f,%f", latitude, longitude)));
}

bool AppUtils::openMapsAtStartingAddress(const QString &srcAddress, const QString &srcCity, const QString &srcState,
                                         const QString &srcZip, const QString &dstAddress, const QString &dstCity,
                                         const QString &dstState, const QString &dstZip)
{
    const QString start = buildMapUrlStr(srcAddress, srcCity, srcState, srcZip);
    const QString destination = buildMapUrlStr(dstAddress, dstCity, dstState, dstZip);
    // A route needs both ends; one incomplete address refuses the whole request.
    if (start.isNull() || destination.isNull())
        return false;
    return openMapsWithQuery(QStringLiteral("daddr=") + mapValue(destination) + QStringLiteral("&saddr=")
                             + mapValue(start));
}

QString AppUtils::cleanUpUSPhoneNumberStr(const QString &number)
{
    // Measures the raw text, before signs are removed, so the result can still be too short;
    // phoneNumberUrl() therefore measures again. "1234567#" passes here with 8 characters and
    // fails there with 7.
    if (number.size() <= 7)
        return {};
    QString text = number;
    text.remove(QLatin1Char('#'));
    text.remove(QLatin1Char('*'));
    text = text.trimmed();
    const int x = text.indexOf(QLatin1Char('x'));
    // An "x" is taken as the start of an extension only after at least 12 characters:
    // "555-123-4567x89" has it at index 12 and becomes "555-123-4567".
    if (x > 11)
        text.truncate(x);
    return text;
}

QUrl AppUtils::phoneNumberUrl(const QString &scheme, const QString &number)
{
    const QString cleaned = cleanUpUSPhoneNumberStr(number);
    if (cleaned.size() <= 7)
        return {};
    // Set as the path, so nothing in the number becomes a query or fragment.
    QUrl url;
    url.setScheme(scheme);
    url.setPath(cleaned, QUrl::DecodedMode);
    return url;
}

QString AppUtils::deviceModel()
{
    return QSysInfo::productType();
}

bool AppUtils::placeCallWithPhoneNumStr(const QString &number)
{
    if (!deviceModel().contains(QLatin1String("iPhone")))
        return false;
    const QUrl url = phoneNumberUrl(QStringLiteral("tel"), number);
    return url.isValid() && platform::UrlOpener::shared()->open(url);
}

bool AppUtils::sendSmsTextMsgWithPhoneNumStr(const QString &number)
{
    if (deviceModel() != QLatin1String("iPhone"))
        return false;
    const QUrl url = phoneNumberUrl(QStringLiteral("sms"), number);
    return url.isValid() && platform::UrlOpener::shared()->open(url);
}

bool AppUtils::isLocaleMetric()
{
    const QLocale locale;
    // The United Kingdom counts as not metric, whatever system Qt reports for the locale.
    return locale.measurementSystem() == QLocale::MetricSystem && locale.territory() != QLocale::UnitedKingdom;
}

// This and the getters below read the default QLocale at each call, so a later
// QLocale::setDefault() takes effect. A locale without a territory gives an empty string.
QString AppUtils::isoCountry()
{
    return QLocale::territoryToCode(QLocale().territory());
}

QString AppUtils::isoLanguage()
{
    return QLocale::languageToCode(QLocale().language());
}

QString AppUtils::displayCountry()
{
    return QLocale().nativeTerritoryName();
}

QString AppUtils::displayLanguage(const QString &code)
{
    const QString trimmed = code.trimmed();
    static const QRegularExpression separator(QStringLiteral("[_-]"));
    // Checks just the language part, "zh" of "zh-Hans" or "zh_CN". An unknown code is refused here
    // because ICU would hand it back as if it were a name.
    if (trimmed.isEmpty() || QLocale::codeToLanguage(trimmed.section(separator, 0, 0)) == QLocale::AnyLanguage)
        return {};
    // Qt names a language only in that language or in English; ICU names it
    // in any.
    const QLocale current;
    // The C locale's name is no language code, so English stands in for it.
    const QByteArray in = current.language() == QLocale::C ? QByteArray("en") : current.name().toLatin1();
    UChar name[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        uloc_getDisplayLanguage(trimmed.toLatin1().constData(), in.constData(), name, std::size(name), &status);
    // A name too long for the buffer is reported as a failure and gives null as well.
    if (U_FAILURE(status) || length <= 0)
        return {};
    // The length is passed because a name that exactly fills the buffer has no terminator. QString
    // copies the characters, so the local buffer may go.
    return QString(reinterpret_cast<const QChar *>(name), length);
}

QString AppUtils::displayLanguage()
{
    return QLocale().nativeLanguageName();
}

QLocale AppUtils::englishLocale()
{
    return QLocale(QLocale::English);
}

// territoryToString() gives the English name, where displayCountry() gives the one in the locale's
// own language.
QString AppUtils::englishCountry()
{
    return QLocale::territoryToString(QLocale().territory());
}

QString AppUtils::englishLanguage()
{
    return QLocale::languageToString(QLocale().language());
}
