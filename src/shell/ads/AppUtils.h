#pragma once

#include "foundation/VTCharsetConvert.h"

#include <QByteArray>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {
class ViewController;
}

// The process-wide application utilities. Their one job in the running
// program is the rating prompt: the shell tells it of every start (launch
// and each return to the foreground), and every 17th counted start asks the
// user, once per prompt, to rate the application in the store; a user who
// agrees is not asked again. Starts are counted in the user defaults.
//
// The general helpers below have no caller in this edition.
class AppUtils : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kStartupKey = "APP_STARTUP";
    static constexpr const char *kRatedKey = "APP_RATED";
    static constexpr const char *kRatedVersionKey = "APP_REATEVERSION";
    static constexpr int kPromptAfterStarts = 16;
    static constexpr int kPromptDelayMs = 300;
    static constexpr int kAlertTag = 20934;
    // The longest document getStringEncoding() takes, and how long it waits
    // for it in all.
    static constexpr qint64 kMaxDocumentBytes = 2 * 1024 * 1024;
    static constexpr int kDocumentTimeLimitMs = 20000;

    // The instance, made on first use and never released.
    static AppUtils *sharedAppUtils();

    // Counts one start with the default message.
    void ShowRatingInfo(const QString &appID);
    // Counts one start and prompts when due; nothing without an identifier.
    void ShowRatingInfo(const QString &appID, const QString &message);
    // Shows the rating alert unless one is on screen.
    void showRatingAlert(const QString &message);
    // The alert's answer (button 1 rates).
    void alertViewClickedButtonAtIndex(int tag, int index);

    // The identifier given with the last counted start.
    QString appID() const { return m_appID; }
    bool isAlertShowing() const { return mAlertShowing; }

    // --- general helpers ---
    static QString productName();
    static QString productVersion();
    // Unescapes and escapes the path (and base) again and resolves the path
    // against the base; an invalid URL for a missing path or a failed step.
    static QUrl createNSUrlForPathStr(const QString &path, const QString &base = QString());
    bool openApplicationWithUrlStr(const QString &text);
    bool openSafariWithUrl(const QString &text);
    // "mailto:" addresses; the body's line ends become "\r\n".
    static QUrl ccMailUrl(const QString &address, const QString &cc, const QString &subject, const QString &body);
    static QUrl htmlCCMailUrl(const QString &address, const QString &cc, const QString &subject,
                              const QString &htmlBody);
    bool sendCCMailWithAddressStr(const QString &address, const QString &cc, const QString &subject,
                                  const QString &body);
    bool sendHtmlCCMailWithAddressStr(const QString &address, const QString &cc, const QString &subject,
                                      const QString &htmlBody);
    // Whether mail can be written here: the shared mail composer has a mail
    // client to hand it to.
    static bool canUseMailComposer();
    // Hands the mail to the themed composer on behalf of `controller`, which
    // hears how it ended as the composer's delegate: false (and nothing
    // shown) when mail can't be written or the controller is no
    // VTMFMailComposeViewControllerDelegate. The attachment goes along when
    // its data, type and file name are all given.
    bool sendComposerMailForController(platform::ViewController *controller, const QStringList &toAddresses,
                                       const QStringList &ccAddresses, const QStringList &bccAddresses,
                                       const QString &mailBodyStr, bool isHTML, const QByteArray &attachmentData,
                                       const QString &attachmentMimeType, const QString &attachmentFileName,
                                       const QString &mailSubject);
    // Loads the text at the http(s) address through the client's request
    // layer (no cookies, at most kMaxDocumentBytes, kDocumentTimeLimitMs in
    // all) and reads it as the page parsers do: true when a non-empty text
    // was read from a successful answer, `encoding` then being the one it was
    // read in (the invalid encoding otherwise). Waits, running a local event
    // loop.
    static bool getStringEncoding(VTCharsetConvert::Encoding *encoding, const QString &address);

    // "address+city,+state" with blanks as "+", and "+zip" when given; null
    // without address, city or state.
    static QString buildMapUrlStr(const QString &address, const QString &city, const QString &state,
                                  const QString &zip);
    // The map service's page (ServiceHosts::Service::Maps) in the browser:
    // the address ("q"), a point ("ll", "%f,%f") or a route from the start to
    // the destination ("daddr", "saddr"). False when an address is
    // incomplete or nothing opened the page.
    bool openMapsWithAddressStr(const QString &address, const QString &city, const QString &state,
                                const QString &zip);
    bool openMapsWithLatitude(double latitude, double longitude);
    bool openMapsAtStartingAddress(const QString &srcAddress, const QString &srcCity, const QString &srcState,
                                   const QString &srcZip, const QString &dstAddress, const QString &dstCity,
                                   const QString &dstState, const QString &dstZip);

    // Null for 7 characters or fewer; drops "#" and "*", trims, and cuts at an
    // "x" after position 11.
    static QString cleanUpUSPhoneNumberStr(const QString &number);
    // "<scheme>:<cleaned number>", the number as the address's path only;
    // invalid when the cleaned number is 7 characters or fewer.
    static QUrl phoneNumberUrl(const QString &scheme, const QString &number);
    // The model of the machine the program runs on, as its system names it
    // (QSysInfo::productType(): "ubuntu", "windows", "macos", ...). The
    // layout's device profile (Utility::deviceProfile()) plays a phone; a
    // telephone line is the machine's.
    static QString deviceModel();
    // Calls the number ("tel:") only when the device model contains
    // "iPhone"; sends it a text message ("sms:") only when the model is
    // "iPhone". A desktop does neither.
    bool placeCallWithPhoneNumStr(const QString &number);
    bool sendSmsTextMsgWithPhoneNumStr(const QString &number);

    static bool isLocaleMetric();
    static QString isoCountry();
    static QString isoLanguage();
    static QString displayCountry();
    // The name of the language of the code ("en", "zh_Hant") in the current
    // locale's language; null for an empty or unknown code.
    static QString displayLanguage(const QString &code);
    static QString displayLanguage();
    static QLocale englishLocale();
    static QString englishCountry();
    static QString englishLanguage();

private:
    AppUtils();
    void presentWhenFree(const QString &message);
    // Opens the map service's page with the query (already escaped).
    bool openMapsWithQuery(const QString &query);

    QString m_appID;
    bool mAlertShowing = false;
};
