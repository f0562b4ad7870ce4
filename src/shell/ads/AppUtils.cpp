#include "shell/ads/AppUtils.h"

#include "platform/AlertPresenter.h"
#include "platform/Delayed.h"
#include "platform/MailComposer.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "shell/ads/AppStore.h"
#include "shell/ads/PromptGate.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>

namespace {

const QString kDefaultMessage = QStringLiteral("如果你喜欢岚舟书简，来鼓励岚舟升级做得更好吧！");

QString reescaped(const QString &text)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(QUrl::fromPercentEncoding(text.toUtf8()), "/:?&=#%+@;,~"));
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

void AppUtils::ShowRatingInfo(const QString &appID, const QString &message)
{
    if (appID.isEmpty())
        return;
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
        platform::Delayed::after(this, QStringLiteral("rating"), PromptGate::kRetryMs,
                                 [this, message] { showRatingAlert(message); });
        return;
    }
    mAlertShowing = true;
    const int index = platform::AlertPresenter::shared()->question(
        QString(), message, {QStringLiteral("下次再说"), QStringLiteral("评分")});
    alertViewClickedButtonAtIndex(kAlertTag, index);
}

void AppUtils::alertViewClickedButtonAtIndex(int tag, int index)
{
    if (tag != kAlertTag)
        return;
    if (index == 1) {
        const QUrl review = AppStore::reviewPageUrl(m_appID);
        if (!review.isEmpty())
            platform::UrlOpener::shared()->open(review);
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setValue(QLatin1String(kRatedVersionKey), productVersion());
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

QUrl AppUtils::ccMailUrl(const QString &address, const QString &cc, const QString &subject, const QString &body)
{
    if (address.isEmpty() || subject.isEmpty() || body.isEmpty())
        return {};
    QString text = body;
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
    return platform::MailComposer::shared()->canSendMail();
}

bool AppUtils::sendCCMailWithAddressStr(const QString &address, const QString &cc, const QString &subject,
                                        const QString &body)
{
    const QUrl url = ccMailUrl(address, cc, subject, body);
    return url.isValid() && platform::UrlOpener::shared()->open(url);
}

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

QString AppUtils::cleanUpUSPhoneNumberStr(const QString &number)
{
    if (number.size() <= 7)
        return {};
    QString text = number;
    text.remove(QLatin1Char('#'));
    text.remove(QLatin1Char('*'));
    text = text.trimmed();
    const int x = text.indexOf(QLatin1Char('x'));
    if (x > 11)
        text.truncate(x);
    return text;
}

bool AppUtils::isLocaleMetric()
{
    const QLocale locale;
    return locale.measurementSystem() == QLocale::MetricSystem && locale.territory() != QLocale::UnitedKingdom;
}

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

QString AppUtils::displayLanguage()
{
    return QLocale().nativeLanguageName();
}

QString AppUtils::englishCountry()
{
    return QLocale::territoryToString(QLocale().territory());
}

QString AppUtils::englishLanguage()
{
    return QLocale::languageToString(QLocale().language());
}
