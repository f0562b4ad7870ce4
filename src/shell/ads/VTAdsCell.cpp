/*
 * Shows one native ad as a table row and keeps it current. The constructor builds the widgets,
 * subscribes to the load notification and takes a loader from the ad centre; each finished load
 * then runs nativeAdLoadFinished(), which refills the row through willShow() and attaches the
 * loader to it again. willShow() ends in layoutSubviews() and, with images enabled, starts at most
 * one icon download. The loader may be null at any time, so the methods that use it test it first.
 */
#include "shell/ads/VTAdsCell.h"

#include "forum/model/Settings.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "shell/ads/AdCenter.h"
#include "shell/ads/IMNativeExtended.h"

#include <QPixmap>
#include <QPushButton>

namespace {

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

VTAdsCell::VTAdsCell(QWidget *parent)
    : VTTableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    setObjectName(QStringLiteral("VTAdsCell"));
    QWidget *content = contentView();
    mImgView = new platform::Label(content);
    mImgView->setScaledContents(true);
    mImgView->hide();
    auto *title = new platform::Label(content);
    title->setElideMode(Qt::ElideRight);
    mTitle = title;
    mTitle->setFont(platform::View::systemFont(15, true));
    auto *desc = new platform::Label(content);
    desc->setElideMode(Qt::ElideRight);
    mDesc = desc;
    mDesc->setWordWrap(true);
    mDesc->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mDesc->setFont(platform::View::systemFont(12));
    mDownload = new QPushButton(content);
    mDownload->setObjectName(QStringLiteral("adDownload"));
    mDownload->setFlat(true);
    mDownload->setText(QStringLiteral("↓"));
    mDownload->setCursor(Qt::PointingHandCursor);
    connect(mDownload, &QPushButton::clicked, this, &VTAdsCell::downloadAction);
    // The loop variable is a reference to the pointer, so the assignment fills mStars itself. The
    // stars start hidden, and prepareStarRating() changes their text only.
    for (QLabel *&star : mStars) {
        star = new platform::Label(content);
        star->hide();
    }

    // The notification name is shared by all loaders; nativeAdLoadFinished() picks out this cell's
    // own.
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, QString::fromLatin1(IMNativeExtended::kLoadFinishedNotification), &VTAdsCell::nativeAdLoadFinished);
    mEnableImage = false;
    // A list made while the application is still starting may come before
    // the ad centre knows its placements: try again once on the next turn.
    if (!setUpLoader())
        platform::Delayed::nextTurn(this, [this] { setUpLoader(); });
    // Called from the constructor, this runs the version of this class even when a subclass
    // overrides it.
    updateBackground();
}

bool VTAdsCell::setUpLoader()
{
    // May be called repeatedly: once a loader is held it is kept and the answer is true, so the
    // second try from the constructor can't start another one.
    if (mNativeAd || !AdCenter::hasCenter())
        return mNativeAd != nullptr;
    mNativeAd = AdCenter::defaultCenter()->getNativeAdsForType(0);
    if (mNativeAd)
        mNativeAd->startAdsUpdate();
    return mNativeAd != nullptr;
}

VTAdsCell::~VTAdsCell()
{
    // The request is a child of the cell and would outlive this body, so it is silenced before the
    // cell's members go.
    if (mIconRequest)
        mIconRequest->clearDelegatesAndCancel();
    // Detached while the cell is still whole; mNativeAd is destroyed only after this body.
    if (mNativeAd)
        mNativeAd->detachFromView();
}

bool VTAdsCell::isReady() const
{
    return mNativeAd && mNativeAd->isReady();
}

void VTAdsCell::stop()
{
    if (mNativeAd)
        mNativeAd->stopAdsUpdate();
}

void VTAdsCell::downloadAction()
{
    if (mNativeAd)
        mNativeAd->handleClick(nullptr);
}

void VTAdsCell::nativeAdLoadFinished(const platform::Notification &notification)
{
    // Compares object identity, so a load finished by another row's loader leaves this row as it
    // is.
    if (!mNativeAd || notification.object.value<QObject *>() != mNativeAd.get())
        return;
    // An earlier attachment is dropped before the row changes, and the new one is made after
    // willShow(), when the row already shows the new ad.
    if (mNativeAd->atView())
        mNativeAd->detachFromView();
    willShow();
    mNativeAd->attachToView(this);
}

void VTAdsCell::willShow()
{
    // Without a loader this is an empty optional, and the row is cleared to empty texts.
    const auto &ad = mNativeAd ? mNativeAd->metadata() : std::optional<NativeAdMetadata>();
    mTitle->setText(ad ? ad->title : QString());
    mDownload->setWindowOpacity(1.0);
    mDesc->setText(ad ? ad->desc : QString());
    // The address is remembered before the download starts, so a later ad with the same icon
    // doesn't fetch it again, not even after a failure.
    if (mEnableImage && ad && !ad->img_url.isEmpty() && ad->img_url != mImgUrlStr) {
        mImgUrlStr = ad->img_url;
        loadIcon(mImgUrlStr);
    }
    layoutSubviews();
}

void VTAdsCell::layoutSubviews()
{
    VTTableViewCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    const bool icon = mEnableImage && !mImgUrlStr.isEmpty();
    mImgView->setVisible(icon);
    // Both forms end the text at w - 20: 56 + (w - 76) with the icon, 8 + (w - 28) without. The 56
    // is the icon's 40 pixels with 8 on either side.
    const int left = icon ? 56 : 8;
    const int inset = icon ? 76 : 28;
    if (icon)
        mImgView->setGeometry(8, 8, 40, 40);
    mTitle->setGeometry(left, 4, w - inset, 24);
    mDesc->setGeometry(left, 20, w - inset, h - 22);
    // Centred vertically: a content height of 70 puts the 24-pixel button at y = 23.
    mDownload->setGeometry(w - 26, (h - 24) / 2, 24, 24);
}

void VTAdsCell::updateBackground()
{
    VTTableViewCell::updateBackground();
    const Settings *settings = Settings::defaultSetting();
    // The icon's rounded frame; style sheets are costly, so only a cell that
    // shows its icon pays for one.
    if (mEnableImage)
        mImgView->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 12px;")
                                    .arg(settings->borderColor().name()));
    setTextColor(mTitle, settings->frontColor());
    setTextColor(mDesc, settings->frontGrayColor());
    QPalette palette = mDownload->palette();
    palette.setColor(QPalette::ButtonText, settings->frontColor());
    mDownload->setPalette(palette);
}

void VTAdsCell::prepareStarRating(float rating)
{
    // Five empty entries first, so stars the loop doesn't reach are blank and nothing remains of
    // an earlier rating.
    mStarStates = QStringList(5, QString());
    // A rating of 1 or less, 0 included, gives a single half star.
    if (rating <= 1) {
        mStarStates[0] = QStringLiteral("half");
    } else {
        mStarStates[0] = QStringLiteral("full");
        rating -= 1;
        // The rest is used up one star at a time, and a remainder above 0.5 rounds up to a full
        // star. 3.5 gives three full and one half: 2.5 and 1.5 are full, 0.5 is half. 3.7 gives
        // four full, as 0.7 is above 0.5. Ratings over 5 stop at five stars.
        for (int i = 1; i < 5; ++i) {
            if (rating > 0.5f) {
                mStarStates[i] = QStringLiteral("full");
                rating -= 1;
            } else if (rating > 0) {
                mStarStates[i] = QStringLiteral("half");
                break;
            } else {
                break;
            }
        }
    }
    for (int i = 0; i < 5; ++i)
        mStars[i]->setText(mStarStates[i] == QLatin1String("full") ? QStringLiteral("★")
                           : mStarStates[i] == QLatin1String("half") ? QStringLiteral("☆")
                                                                      : QString());
}

QStringList VTAdsCell::starStates() const
{
    return mStarStates;
}

void VTAdsCell::loadIcon(const QString &url)
{
    // A running download is cut off first, so a late answer for the old ad can't replace the new
    // ad's icon.
    if (HttpRequest *previous = mIconRequest.data()) {
        previous->clearDelegatesAndCancel();
        previous->deleteLater();
    }
    auto *request = new HttpRequest(QUrl(url), this);
    request->setUseCookiePersistence(false);
    // The ad's own address: asked only where the one address rule allows.
    request->setPublicOnly(true);
    mIconRequest = request;
    connect(request, &HttpRequest::finished, this, [this, request](HttpRequest *) {
        QPixmap icon;
        // Another status or data that is no image leaves the pixmap as it was.
        if (request->responseStatusCode() == 200 && icon.loadFromData(request->responseData()))
            mImgView->setPixmap(icon);
        // Deleted later because the request is still emitting this signal. Its deletion also nulls
        // mIconRequest, which ends isLoadingIcon().
        request->deleteLater();
    });
    connect(request, &HttpRequest::failed, request, &QObject::deleteLater);
    request->startAsynchronous();
}
