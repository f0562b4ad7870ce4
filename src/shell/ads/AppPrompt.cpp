/*
 * Keeps what is known of one application in the store and looks up whether a newer version is out.
 * updateIfNeed() starts a lookup, reports a change already known, or does nothing; update() sends
 * the request, and lookupFinished() reads the reply, records a new version and tells the delegate.
 * archived() and fromArchive() carry the state to and from a map. canPromptAtDate() stands apart
 * from the lookup and judges by device kind, canPrompt and the last prompt's date.
 */
#include "shell/ads/AppPrompt.h"

#include "foundation/NSStringFilter.h"
#include "foundation/Utility.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Clock.h"
#include "platform/UrlOpener.h"
#include "shell/ads/AppStore.h"
#include "shell/ads/AppUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

namespace {

// An invalid date and one before 1970 both become 0, which dateFrom() reads back as no date.
quint64 seconds(const QDateTime &date)
{
    return date.isValid() ? quint64(qMax<qint64>(0, date.toSecsSinceEpoch())) : 0;
}

QDateTime dateFrom(const QVariant &value)
{
    const quint64 secs = value.toULongLong();
    return secs == 0 ? QDateTime() : QDateTime::fromSecsSinceEpoch(qint64(secs));
}

// A missing date counts as old enough, so a first check goes ahead. The limit itself is included:
// with secs at 60, a date 60 seconds ago gives true and 59 seconds ago false. A date in the future
// gives false.
bool olderThan(const QDateTime &date, qint64 secs)
{
    return !date.isValid() || date.secsTo(platform::Clock::now()) >= secs;
}

} // namespace

AppPrompt::AppPrompt(const QString &id, QObject *parent) : QObject(parent), appid(id)
{
}

AppPrompt::~AppPrompt()
{
    cancel();
}

QVariantMap AppPrompt::archived() const
{
    return {
        {QStringLiteral("appName"), appName},
        {QStringLiteral("appPushVersion"), appPushVersion},
        {QStringLiteral("lastPromptDate"), seconds(lastPromptDate)},
        {QStringLiteral("lastUpdateDate"), seconds(lastUpdateDate)},
        {QStringLiteral("appLastPromptVersion"), appLastPromptVersion},
        {QStringLiteral("appInfo"), appInfo},
        {QStringLiteral("inURLSchemes"), inURLSchemes},
        {QStringLiteral("appid"), appid},
        {QStringLiteral("appURL"), appURL},
        {QStringLiteral("changed"), mChanged},
        {QStringLiteral("canPrompt"), canPrompt},
        {QStringLiteral("promptMessage"), promptMessage},
        {QStringLiteral("promptType"), promptType},
        {QStringLiteral("prompDeviceTtype"), prompDeviceTtype},
    };
}

AppPrompt *AppPrompt::fromArchive(const QVariantMap &map, QObject *parent)
{
    const QString id = map.value(QStringLiteral("appid")).toString();
    // The store addresses are built from the identifier, so an entry without one is refused.
    // Otherwise the new object belongs to parent, or to the caller when parent is null.
    if (id.isEmpty())
        return nullptr;
    auto *app = new AppPrompt(id, parent);
    app->appName = map.value(QStringLiteral("appName")).toString();
    app->appPushVersion = map.value(QStringLiteral("appPushVersion")).toString();
    app->lastPromptDate = dateFrom(map.value(QStringLiteral("lastPromptDate")));
    app->lastUpdateDate = dateFrom(map.value(QStringLiteral("lastUpdateDate")));
    app->appLastPromptVersion = map.value(QStringLiteral("appLastPromptVersion")).toString();
    app->appInfo = map.value(QStringLiteral("appInfo")).toMap();
    app->inURLSchemes = map.value(QStringLiteral("inURLSchemes")).toString();
    app->appURL = map.value(QStringLiteral("appURL")).toString();
    app->mChanged = map.value(QStringLiteral("changed")).toBool();
    // A map without this key leaves prompting allowed, whereas a missing "changed" reads as false.
    app->canPrompt = map.value(QStringLiteral("canPrompt"), true).toBool();
    app->promptMessage = map.value(QStringLiteral("promptMessage")).toString();
    // Any number other than Own becomes Promoted, so a stray value in the map cannot get into the
    // field.
    app->promptType = map.value(QStringLiteral("promptType")).toInt() == Own ? Own : Promoted;
    // A missing key keeps the member's initial value instead of reading as 0.
    if (map.contains(QStringLiteral("prompDeviceTtype")))
        app->prompDeviceTtype = map.value(QStringLiteral("prompDeviceTtype")).toInt();
    return app;
}

void AppPrompt::setIsChanged(bool changed)
{
    if (changed == mChanged)
        return;
    mChanged = changed;
    // Clearing the flag marks the known version as dealt with; lookupFinished() then raises the
    // flag only for a version above it.
    if (!changed)
        appLastPromptVersion = getAppVersion();
}

QUrl AppPrompt::defaultAPPURL() const
{
    return AppStore::lookupUrl(appid, AppUtils::isoCountry());
}

QUrl AppPrompt::appStorePageURL() const
{
    return AppStore::productPageUrl(appid);
}

QUrl AppPrompt::appUserReviewURL() const
{
    return AppStore::reviewPageUrl(appid);
}

qint64 AppPrompt::numberID() const
{
    return AppStore::isValidAppID(appid) ? appid.toLongLong() : 0;
}

QString AppPrompt::getAppVersion() const
{
    return appInfo.value(QStringLiteral("version")).toString();
}

void AppPrompt::setAppVersion(const QString &version)
{
    // Only a null string is refused. An empty one is stored and makes appExistInAppStore() answer
    // false.
    if (version.isNull())
        return;
    appInfo.insert(QStringLiteral("version"), version);
}

bool AppPrompt::appExistInAppStore() const
{
    return !getAppVersion().isEmpty();
}

bool AppPrompt::Installed() const
{
    // A desktop has no registry of other applications' URL schemes.
    return false;
}

bool AppPrompt::canPromptAtDate() const
{
    // The device kind limits promoted applications only; the own one passes on to the checks below
    // on any device.
    if (promptType == Promoted) {
        if (prompDeviceTtype == PhoneOnly && !Utility::isIPhoneDevice())
            return false;
        if (prompDeviceTtype == TabletOnly && !Utility::isIPadDevice())
            return false;
    }
    if (!canPrompt)
        return false;
    return olderThan(lastPromptDate, kPromptPeriodSecs);
}

bool AppPrompt::updateIfNeed(AppPromptDelegate *delegate)
{
    // Taken over before any early return, so a lookup already under way reports to the latest
    // delegate.
    mDelegate = delegate;
    if (updating())
        return true;
    if (promptType == Promoted && Installed())
        return false;
    // A change found earlier and not yet cleared needs no new request. The delegate is called from
    // within this function, and the false result means only that no lookup is running.
    if (mChanged) {
        if (mDelegate)
            mDelegate->AppPromptUpdateDidFinished(this, QString());
        return false;
    }
    // Too soon after the last usable reply: the answer is false and the delegate hears nothing.
    if (!olderThan(lastUpdateDate, kLookupPeriodSecs))
        return false;
    return update();
}

bool AppPrompt::update()
{
    const QUrl url = defaultAPPURL();
    if (url.isEmpty())
        return false;
    // One lookup at a time: calling update() directly replaces a request still running.
    cancel();
    auto *request = new HttpRequest(url, this);
    request->setTimeOutSeconds(kTimeOutSeconds);
    request->setUseCookiePersistence(false);
    mRequest = request;
    connect(request, &HttpRequest::finished, this, [this, request](HttpRequest *) {
        // Forgotten before the delegate is called, so a delegate that starts a new lookup from its
        // callback does not cancel this request. deleteLater() keeps the request alive while its
        // data is read below.
        mRequest = nullptr;
        request->deleteLater();
        lookupFinished(request->responseData(), QString());
    });
    connect(request, &HttpRequest::failed, this, [this, request](HttpRequest *) {
        mRequest = nullptr;
        request->deleteLater();
        // A cancelled request ends silently, without a call to the delegate.
        if (!request->isCancelled())
            lookupFinished(QByteArray(), request->error().message);
    });
    request->startAsynchronous();
    return true;
}

void AppPrompt::cancel()
{
    if (HttpRequest *request = mRequest.data()) {
        mRequest = nullptr;
        request->clearDelegatesAndCancel();
        request->deleteLater();
    }
}

void AppPrompt::lookupFinished(const QByteArray &body, const QString &error)
{
    if (error.isEmpty()) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (!document.isObject()) {
            qInfo().noquote() << "LOOK APP VERSION EEROR:" << parseError.errorString() << ","
                              << QString::fromUtf8(body.left(200));
        } else {
            const QJsonArray results = document.object().value(QLatin1String("results")).toArray();
            const QJsonObject first = results.isEmpty() ? QJsonObject() : results.first().toObject();
            const QJsonValue version = first.value(QLatin1String("version"));
            if (version.isString() && !version.toString().isEmpty()) {
                const QString store = version.toString();
                // A version must pass two tests: above the known one, and above the one last dealt
                // with. With 2.1 in both places, 2.2 passes and 2.1 fails the first. With no known
                // version the first test passes by itself, but 2.1 still fails the second if 2.1
                // was dealt with before.
                const bool newer = !appExistInAppStore()
                                   || NSStringFilter::versionStringCompare(store, getAppVersion()) == 1;
                if (newer
                    && (appLastPromptVersion.isEmpty()
                        || NSStringFilter::versionStringCompare(store, appLastPromptVersion) == 1)) {
                    setAppVersion(store);
                    mChanged = true;
                    // A new version allows prompting for the own application and turns it off for
                    // a promoted one.
                    canPrompt = promptType == Own;
                }
                // Stamped for any reply with a usable version, newer or not. Other replies and
                // failures leave the date alone, so the next updateIfNeed() is not held back by
                // them.
                lastUpdateDate = platform::Clock::now();
            }
        }
    }
    // An unreadable reply, or one without results, also gets here with an empty error; the text is
    // set only when the request itself failed.
    if (mDelegate)
        mDelegate->AppPromptUpdateDidFinished(this, error);
}
