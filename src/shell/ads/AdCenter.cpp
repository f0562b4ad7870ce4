/*
 * Runs the process's one ad centre: a container widget, at most one banner in it, an optional
 * interstitial and a splash. startAdRequest() sizes the container and asks the mediation client
 * for a banner; bannerDidReceive() then places it, sets the process-wide status to 1 and posts the
 * finish notification after a short delay. The licence has to be set before the request, since an
 * empty one requests nothing. Tear-down goes from releaseAd() through releaesAllMG() and posts -2
 * for a removed banner and -1 for a removed container.
 */
#include "shell/ads/AdCenter.h"

#include "foundation/Utility.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/ViewController.h"
#include "shell/ads/AdItemObj.h"
#include "shell/ads/IMNativeExtended.h"

#include <QWidget>

namespace {

AdCenter *&instance()
{
    static AdCenter *center = nullptr;
    return center;
}

// Kept outside the object, so bannerStatus() can answer without making a centre and the value
// outlives releaseCenter().
int &status()
{
    static int value = -1;
    return value;
}

const QString kFinishKey = QStringLiteral("adFinish");
const QString kRequestKey = QStringLiteral("adRequest");

QWidget *makeContainer(QSize size)
{
    auto *container = new QWidget();
    container->setObjectName(QStringLiteral("adContainer"));
    container->setAttribute(Qt::WA_TranslucentBackground);
    container->resize(size);
    return container;
}

} // namespace

AdCenter::AdCenter(QObject *parent)
    : QObject(parent),
      mSize(Utility::isIPadDevice() ? QSize(702, 110) : QSize(320, 50))
{
    mContainerView = makeContainer(mSize);
}

AdCenter::~AdCenter()
{
    // Drops the banner and detaches the container from its screen before the container is deleted.
    // If that screen has already deleted it, the QPointer is null and the delete does nothing.
    releaseAd();
    delete mContainerView;
}

AdCenter *AdCenter::defaultCenter()
{
    if (!instance())
        instance() = new AdCenter();
    return instance();
}

void AdCenter::releaseCenter()
{
    delete instance();
    instance() = nullptr;
}

bool AdCenter::hasCenter()
{
    return instance() != nullptr;
}

int AdCenter::bannerStatus()
{
    return status();
}

// The widths are tested in order and 0 means that none fits. The default 320 x 50 gives 1, 320 x
// 250 gives 4, the tablet's 702 x 110 gives 2, and a width of 480 gives 3.
int AdCenter::MGRequestViewType(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    if (w == 300)
        return 4;
    if (w == 320)
        return h < 200 ? 1 : 4;
    if (w > 700)
        return 2;
    if (w >= 468 && w <= 508)
        return 3;
    return 0;
}

void AdCenter::setMGLicense(const QString &license)
{
    if (license != mLicense)
        mLicense = license;
}

void AdCenter::setCellAdsID(const QString &id)
{
    mCellAdsID = id;
}

void AdCenter::setWebAdsID(const QString &id)
{
    mWebAdsID = id;
}

void AdCenter::setAppRootViewController(platform::ViewController *controller)
{
    if (mAppRootViewController != controller)
        mAppRootViewController = controller;
}

void AdCenter::setRootViewController(platform::ViewController *controller)
{
    if (mRootViewController != controller)
        mRootViewController = controller;
}

platform::ViewController *AdCenter::presentingViewController() const
{
    // The screen's controller goes first. Both are QPointers, so once that screen is deleted the
    // application's root is used.
    return mRootViewController ? mRootViewController.data() : mAppRootViewController.data();
}

void AdCenter::setMGSize(QSize size)
{
    mSize = size;
    if (mMGView)
        mMGView->resize(size);
}

QSize AdCenter::getContainerViewSize() const
{
    return mContainerView ? mContainerView->size() : QSize();
}

void AdCenter::startAdRequest()
{
    if (mEnableMG) {
        const QSize size(qMax(0, mSize.width()), qMax(0, mSize.height()));
        // The container may have been deleted with the view that held it; the new one has no
        // parent until a screen places it.
        if (!mContainerView)
            mContainerView = makeContainer(size);
        else
            mContainerView->resize(size);
        // Stays at the bottom of the view it is placed in.
        platform::Autoresizing::setMask(mContainerView, platform::Autoresizing::FlexibleTopMargin);
    } else if (!mFullAdEnabled) {
        // With banners off but interstitials on, the request still goes ahead and only the
        // container is left alone.
        return;
    }
    MGRequestAd();
}

void AdCenter::MGRequestAd()
{
    platform::Delayed::cancel(this, kRequestKey);
    private_MGRequestAd();
    private_MGFullRequestAd();
}

void AdCenter::private_MGFullRequestAd()
{
    // Made once: later requests keep the existing interstitial until removeFullAd() drops it.
    if (!mFullAdEnabled || mFullAd || mLicense.isEmpty())
        return;
    // Prefers the application's root controller, the reverse of presentingViewController().
    mFullAd = std::make_unique<AdItemObj>(mLicense, mAppRootViewController ? mAppRootViewController.data()
                                                                           : mRootViewController.data());
}

bool AdCenter::isInterstitialReady() const
{
    return mFullAdEnabled && mFullAd && mFullAd->isInterstitialReady();
}

bool AdCenter::presentFullAd()
{
    return isInterstitialReady() && mFullAd->presentFullAd();
}

void AdCenter::stopInterstitial()
{
    if (mFullAd)
        mFullAd->stopInterstitial();
}

void AdCenter::removeFullAd()
{
    if (!mFullAd)
        return;
    mFullAd->clearAd();
    mFullAd.reset();
}

void AdCenter::showSplashAd(QWidget *window)
{
    if (mLicense.isEmpty() || !window)
        return;
    mSplashAds = platform::AdMediationClient::shared()->makeSplash(mLicense, window);
    if (mSplashAds)
        mSplashAds->request();
}

void AdCenter::private_MGRequestAd()
{
    if (!mEnableMG || mLicense.isEmpty() || !mContainerView)
        return;
    // An existing banner is reused and at most moved back into the container, so mRequests counts
    // banners made, not calls. Qt hides a widget when its parent changes, hence the show().
    if (mMGView) {
        if (mMGView->parentWidget() != mContainerView) {
            mMGView->setParent(mContainerView);
            mMGView->show();
        }
        return;
    }
    QWidget *banner = platform::AdMediationClient::shared()->makeBanner(mLicense, MGRequestViewType(mSize), mSize, this);
    if (!banner)
        return;
    ++mRequests;
    mMGView = banner;
    banner->setParent(mContainerView);
    banner->setGeometry(0, 0, mSize.width(), mSize.height());
    banner->show();
}

bool AdCenter::isLoadAd() const
{
    return mLoaded && mMGView && mMGView->parentWidget();
}

void AdCenter::bannerDidReceive(QWidget *banner)
{
    mLoaded = true;
    showAD(banner, 0);
}

bool AdCenter::showAD(QWidget *banner, int adType)
{
    if (!mContainerView || adType != 0 || !banner)
        return false;
    if (banner->parentWidget() != mContainerView) {
        banner->setParent(mContainerView);
        banner->show();
    }
    // Centred across, bottom on the container's bottom.
    const QSize container = mContainerView->size();
    // A 640 x 100 banner in a 702 x 110 container goes to x 31, y 10.
    banner->move((container.width() - banner->width()) / 2, container.height() - banner->height());
    status() = 1;
    delay_postGetAdMessage();
    return true;
}

void AdCenter::delay_postGetAdMessage()
{
    platform::Delayed::after(this, kFinishKey, kFinishDelayMs, [this] { postGetAdMessage(); });
}

void AdCenter::postGetAdMessage()
{
    // Sends the status as it is now, not as it was when the banner was placed: a releaseAd()
    // during the delay can have set it back to -1.
    platform::NotificationCenter::defaultCenter()->post(QString::fromLatin1(kFinishNotification), status());
}

void AdCenter::postRemoveAdMessage(int code)
{
    platform::NotificationCenter::defaultCenter()->post(QString::fromLatin1(kRemoveNotification), code);
}

void AdCenter::dropBannerView()
{
    if (!mMGView)
        return;
    // The delegate is cleared while the banner still exists, and the parent is noted before the
    // delete, which nulls the QPointer. A banner without a parent goes without a notification.
    platform::AdMediationClient::shared()->clearBannerDelegate(mMGView);
    const bool inView = mMGView->parentWidget() != nullptr;
    delete mMGView.data();
    if (inView)
        postRemoveAdMessage(-2);
}

std::unique_ptr<IMNativeExtended> AdCenter::getNativeAdsForType(int type)
{
    const QString id = type == 0 ? mCellAdsID : mWebAdsID;
    if (id.size() < kMinPlacementLength)
        return nullptr;
    platform::AdMediationClient::shared()->initializeNative(id);
    return std::make_unique<IMNativeExtended>(id, type);
}

void AdCenter::releaesAllMG()
{
    platform::Delayed::cancel(this, kRequestKey);
    removeFullAd();
    dropBannerView();
    mSplashAds.reset();
    mLoaded = false;
}

void AdCenter::releaesMGBannerAd()
{
    // Drops the banner alone; the interstitial and the splash stay.
    platform::Delayed::cancel(this, kRequestKey);
    dropBannerView();
    mLoaded = false;
}

void AdCenter::releaseAd()
{
    releaesAllMG();
    // Listeners hear the banner's -2 before the container's -1. The container is detached, not
    // deleted, so it can be placed again, and the status is reset before the post so that a
    // listener asking bannerStatus() already gets -1.
    if (mContainerView && mContainerView->parentWidget()) {
        mContainerView->setParent(nullptr);
        status() = -1;
        postRemoveAdMessage(-1);
    }
}
