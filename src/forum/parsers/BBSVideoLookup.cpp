#include "forum/parsers/BBSVideoLookup.h"

#include "foundation/net/HttpClient.h"
#include "platform/PoolWork.h"
#include "platform/UserDefaults.h"

#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>

namespace {

QMutex gSharedLock;
std::shared_ptr<BBSVideoLookup> gShared;

struct Field
{
    const char *name;
    QString BBSVideoLookup::Sites::*member;
};

const Field kFields[] = {
    {"firstName", &BBSVideoLookup::Sites::firstName},
    {"firstDomain", &BBSVideoLookup::Sites::firstDomain},
    {"firstPlayerHost", &BBSVideoLookup::Sites::firstPlayerHost},
    {"firstEmbedHost", &BBSVideoLookup::Sites::firstEmbedHost},
    {"firstApiHost", &BBSVideoLookup::Sites::firstApiHost},
    {"secondSharePlayerHost", &BBSVideoLookup::Sites::secondSharePlayerHost},
    {"secondApiHost", &BBSVideoLookup::Sites::secondApiHost},
    {"secondPlayListHost", &BBSVideoLookup::Sites::secondPlayListHost},
    {"thirdName", &BBSVideoLookup::Sites::thirdName},
    {"thirdApiHost", &BBSVideoLookup::Sites::thirdApiHost},
    {"thirdAppKey", &BBSVideoLookup::Sites::thirdAppKey},
    {"thirdM3u8Host", &BBSVideoLookup::Sites::thirdM3u8Host},
    {"fourthDomain", &BBSVideoLookup::Sites::fourthDomain},
    {"fourthPlayerHost", &BBSVideoLookup::Sites::fourthPlayerHost},
    {"fourthPlayListHost", &BBSVideoLookup::Sites::fourthPlayListHost},
    {"fifthDomain", &BBSVideoLookup::Sites::fifthDomain},
    {"fifthPlayHost", &BBSVideoLookup::Sites::fifthPlayHost},
    {"fifthApiHost", &BBSVideoLookup::Sites::fifthApiHost},
    {"sixthDomain", &BBSVideoLookup::Sites::sixthDomain},
    {"sixthDataHost", &BBSVideoLookup::Sites::sixthDataHost},
    {"seventhVideoHost", &BBSVideoLookup::Sites::seventhVideoHost},
    {"seventhApiHost", &BBSVideoLookup::Sites::seventhApiHost},
};

} // namespace

BBSVideoLookup::BBSVideoLookup() : mSites(configuredSites()) {}

BBSVideoLookup::BBSVideoLookup(const Sites &sites) : mSites(sites) {}

BBSVideoLookup::~BBSVideoLookup() = default;

std::shared_ptr<BBSVideoLookup> BBSVideoLookup::shared()
{
    QMutexLocker locker(&gSharedLock);
    if (!gShared)
        gShared = std::make_shared<BBSVideoLookup>();
    return gShared;
}

void BBSVideoLookup::setShared(std::shared_ptr<BBSVideoLookup> lookup)
{
    QMutexLocker locker(&gSharedLock);
    gShared = std::move(lookup);
}

BBSVideoLookup::Sites BBSVideoLookup::defaultSites()
{
    Sites sites;
    sites.firstName = QStringLiteral("vidone");
    sites.firstDomain = QStringLiteral("vidone.video.example");
    sites.firstPlayerHost = QStringLiteral("play.vidone.video.example");
    sites.firstEmbedHost = QStringLiteral("embed.vidone.video.example");
    sites.firstApiHost = QStringLiteral("api.vidone.video.example");
    sites.secondSharePlayerHost = QStringLiteral("share.vidtwo.video.example");
    sites.secondApiHost = QStringLiteral("api.vidtwo.video.example");
    sites.secondPlayListHost = QStringLiteral("pl.vidtwo.video.example");
    sites.thirdName = QStringLiteral("vidthree");
    sites.thirdApiHost = QStringLiteral("gw.vidthree.video.example");
    sites.thirdAppKey = QStringLiteral("vtkey");
    sites.thirdM3u8Host = QStringLiteral("m3u8.vidthree.video.example");
    sites.fourthDomain = QStringLiteral("vidfour.video.example");
    sites.fourthPlayerHost = QStringLiteral("player.vidfour.video.example");
    sites.fourthPlayListHost = QStringLiteral("pl.vidfour.video.example");
    sites.fifthDomain = QStringLiteral("vidfive.video.example");
    sites.fifthPlayHost = QStringLiteral("dp.vidfive.video.example");
    sites.fifthApiHost = QStringLiteral("api.vidfive.video.example");
    sites.sixthDomain = QStringLiteral("vidsix.video.example");
    sites.sixthDataHost = QStringLiteral("data.vidsix.video.example");
    sites.seventhVideoHost = QStringLiteral("v.vidseven.video.example");
    sites.seventhApiHost = QStringLiteral("vv.vidseven.video.example");
    return sites;
}

BBSVideoLookup::Sites BBSVideoLookup::configuredSites()
{
    Sites sites = defaultSites();
    const QVariantMap overrides =
        platform::UserDefaults::standardUserDefaults().value(QString::fromLatin1(kSettingsKey)).toMap();
    for (const Field &field : kFields) {
        const QString value = overrides.value(QString::fromLatin1(field.name)).toString().trimmed();
        if (!value.isEmpty())
            sites.*field.member = value;
    }
    return sites;
}

bool BBSVideoLookup::isLookupAddress(const QUrl &url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (!url.userInfo().isEmpty())
        return false;
    const QString host = url.host().toLower();
    const QString hosts[] = {mSites.firstApiHost,  mSites.secondApiHost, mSites.thirdApiHost,
                             mSites.fifthPlayHost, mSites.fifthApiHost,  mSites.sixthDataHost,
                             mSites.seventhApiHost};
    for (const QString &allowed : hosts) {
        if (!allowed.isEmpty() && host == allowed.toLower())
            return true;
    }
    return false;
}

QByteArray BBSVideoLookup::fetch(const QUrl &url, int timeoutMs) const
{
    if (!isLookupAddress(url) || platform::PoolWork::isQuitting())
        return QByteArray();
    const int timeout = timeoutMs < 0 ? mTimeoutMs : std::min(timeoutMs, mTimeoutMs);
    if (timeout <= 0)
        return QByteArray();
    QNetworkAccessManager *manager = HttpClient::threadManager();
    if (!manager)
        return QByteArray();
    QNetworkRequest request(url);
    // A redirect could lead anywhere; an answer is taken from the host asked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeout);
    QPointer<QNetworkReply> reply = manager->get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A look-up made while a page is read on the pool ends when the
    // application goes: it waits for the pool.
    QObject::connect(platform::PoolWork::notifier(), &platform::PoolWork::quitting, &loop, &QEventLoop::quit);
    timer.start(timeout);
    if (!reply->isFinished() && !platform::PoolWork::isQuitting())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!reply)
        return QByteArray();
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        return QByteArray();
    }
    QByteArray body;
    const QNetworkReply::NetworkError error = reply->error();
    const bool transportFailure = error != QNetworkReply::NoError &&
                                  reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull();
    if (!transportFailure) {
        body = reply->readAll();
        if (body.isNull())
            body = QByteArray("");
    }
    reply->deleteLater();
    return body;
}
