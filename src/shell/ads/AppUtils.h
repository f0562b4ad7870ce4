#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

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
    // Whether mail can be written here: the shared mail composer has a mail
    // client to hand it to.
    static bool canUseMailComposer();
    // "address+city,+state" with blanks as "+", and "+zip" when given; null
    // without address, city or state.
    static QString buildMapUrlStr(const QString &address, const QString &city, const QString &state,
                                  const QString &zip);
    // Null for 7 characters or fewer; drops "#" and "*", trims, and cuts at an
    // "x" after position 11.
    static QString cleanUpUSPhoneNumberStr(const QString &number);
    static bool isLocaleMetric();
    static QString isoCountry();
    static QString isoLanguage();
    static QString displayCountry();
    static QString displayLanguage();
    static QString englishCountry();
    static QString englishLanguage();

private:
    AppUtils();
    void presentWhenFree(const QString &message);

    QString m_appID;
    bool mAlertShowing = false;
};
