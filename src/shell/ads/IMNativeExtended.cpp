/*
 * Runs the reload rhythm of one native ad placement and turns what the client loads into the
 * current ad. loadAdTimeHandle() asks for a load and sets up the next one; the client answers
 * through nativeAdDidFinishLoading(), which parses the content and posts the load notification
 * only if that worked. A tap goes through handleClick(), which reports it, opens the landing
 * address and, while the rhythm runs, asks for another ad at once. Content that doesn't parse
 * leaves the previous ad and its counts in place.
 */
#include "shell/ads/IMNativeExtended.h"

#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/UrlOpener.h"
#include "shell/ads/AppStore.h"
#include "shell/ads/LocalAdMediationClient.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QWidget>
#include <QtDebug>

namespace {

const QString kReloadKey = QStringLiteral("nativeReload");

} // namespace

IMNativeExtended::IMNativeExtended(const QString &appId, int type, QObject *parent)
    : QObject(parent), mAppId(appId), mType(type),
      mAd(platform::AdMediationClient::shared()->makeNativeAd(appId))
{
    // makeNativeAd() can answer null, for instance for an empty identifier, so mAd is tested
    // before each use.
    if (mAd)
        mAd->setDelegate(this);
}

IMNativeExtended::~IMNativeExtended()
{
    // The reloads stop and the ad loses its delegate while this object is still whole; mAd itself
    // is destroyed only after this body has run.
    stopAdsUpdate();
    if (mAd) {
        mAd->setDelegate(nullptr);
        mAd->detachFromView();
    }
}

void IMNativeExtended::startAdsUpdate()
{
    if (mUpdating)
        return;
    // Set before the load, since scheduleNext() sets up another round only while this is true.
    mUpdating = true;
    loadAdTimeHandle();
}

void IMNativeExtended::stopAdsUpdate()
{
    mUpdating = false;
    platform::Delayed::cancel(this, kReloadKey);
}

void IMNativeExtended::loadAdTimeHandle()
{
    if (mAd)
        mAd->load();
    // Does not wait for the answer, so a load that fails or doesn't parse can't end the rhythm.
    scheduleNext();
}

void IMNativeExtended::scheduleNext()
{
    if (mUpdating)
        platform::Delayed::after(this, kReloadKey, kReloadMs, [this] { loadAdTimeHandle(); });
}

bool IMNativeExtended::isReady() const
{
    return mMetadata.has_value() && mPushCounts > 0;
}

void IMNativeExtended::nativeAdDidFinishLoading(platform::NativeAd *)
{
    if (!populateNativeAdMetadata()) {
        qInfo("native ad finished loading,content invalid.");
        return;
    }
    platform::NotificationCenter::defaultCenter()->post(QString::fromLatin1(kLoadFinishedNotification),
                                                        QVariant::fromValue(static_cast<QObject *>(this)),
                                                        {{QStringLiteral("type"), mType}});
}

bool IMNativeExtended::populateNativeAdMetadata()
{
    if (!mAd)
        return false;
    const QString content = mAd->content();
    if (content.isEmpty())
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qInfo().noquote() << "native ad content:" << error.errorString();
        return false;
    }
    if (!document.isObject())
        return false;
    NativeAdMetadata next = NativeAdMetadata::fromContent(document.object());
    // The landing address alone decides whether the ad is a different one, and the first ad counts
    // as different. Landings A, A, B give mPushCounts 3 and mPushValidCounts 2.
    if (mMetadata && next.landing_url == mMetadata->landing_url) {
        mIsAdChanged = false;
    } else {
        mIsAdChanged = true;
        ++mPushValidCounts;
    }
    mMetadata = std::move(next);
    ++mPushCounts;
    mIsUpdated = true;
    return true;
}

bool IMNativeExtended::openLanding()
{
    const QUrl url(mMetadata ? mMetadata->landing_url : QString());
    if (!LocalAdMediationClient::isOpenableLanding(url)) {
        qInfo().noquote() << "url is invalid:" << url.toDisplayString();
        return false;
    }
    if (AppStore::isStoreUrl(url)) {
        const QString id = AppStore::appIDInPath(url);
        // openSkStore() answers false here, so a store address goes on to openExternal() like the
        // others.
        if (!id.isNull() && openSkStore(id))
            return true;
    }
    return openExternal(url);
}

void IMNativeExtended::handleClick(QWidget *)
{
    const QUrl url(mMetadata ? mMetadata->landing_url : QString());
    if (mAd)
        mAd->reportClick();
    if (LocalAdMediationClient::isOpenableLanding(url))
        openLanding();
    else
        qInfo().noquote() << "url is invalid:" << url.toDisplayString();
    // Posted for each tap, even when the landing address could not be opened.
    platform::NotificationCenter::defaultCenter()->post(QString::fromLatin1(kClickNotification));
    // A new ad replaces the tapped one now; the rhythm continues from here.
    if (mUpdating)
        loadAdTimeHandle();
}

void IMNativeExtended::checkAndOpenLandingUrl()
{
    openLanding();
}

bool IMNativeExtended::openSkStore(const QString &)
{
    return false;
}

bool IMNativeExtended::openExternal(const QUrl &url)
{
    // Repeats the check of openLanding() because this method is public and can be called with
    // another address.
    if (!LocalAdMediationClient::isOpenableLanding(url))
        return false;
    return platform::UrlOpener::shared()->open(url);
}

void IMNativeExtended::attachToView(QWidget *view)
{
    mAtView = view;
    if (mAd)
        mAd->attachToView(view);
}

void IMNativeExtended::detachFromView()
{
    mAtView = nullptr;
    if (mAd)
        mAd->detachFromView();
}

bool IMNativeExtended::pop()
{
    // The flag is set by each parsed ad and cleared here, so two ads that arrive between two calls
    // give one true.
    if (!mIsUpdated)
        return false;
    mIsUpdated = false;
    --mPopCounts;
    return true;
}
