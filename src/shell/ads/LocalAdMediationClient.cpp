/*
 * Serves banners, native ads and interstitials from one ad server by GET requests. The constructor
 * reduces the configured host to a base address; if that fails, the base stays empty and the make
 * functions answer null. Each ad keeps its own copy of the base, builds its addresses with
 * endpoint() and loads through fetch(). The answer goes to the ad's delegate or, for an
 * interstitial, into its posted status. Clicks and impressions leave through ping(), whose answer
 * is ignored. Native content is passed on unparsed, while banners and interstitials read "text"
 * and "landing_url" themselves.
 */
#include "shell/ads/LocalAdMediationClient.h"

#include "forum/model/Settings.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/UrlOpener.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

constexpr double kRequestTimeoutSeconds = 30.0;

// Starts a GET whose answer goes to `done` (status 0 on a failed request);
// the request is deleted afterwards. Answers the request so that the owner
// can cancel it.
HttpRequest *fetch(const QUrl &url, QObject *owner, std::function<void(int status, const QByteArray &body)> done)
{
    auto *request = new HttpRequest(url, owner);
    request->setTimeOutSeconds(kRequestTimeoutSeconds);
    request->setUseCookiePersistence(false);
    // The owner is the context of both connections: once it is destroyed Qt drops them, so `done`,
    // which captures the ad's pointer, can't run on a dead ad. deleteLater() is needed because the
    // request is still emitting its signal here.
    QObject::connect(request, &HttpRequest::finished, owner, [request, done](HttpRequest *) {
        done(request->responseStatusCode(), request->responseData());
        request->deleteLater();
    });
    QObject::connect(request, &HttpRequest::failed, owner, [request, done](HttpRequest *) {
        // A cancelled request ends silently: it is deleted, but the ad hears of no failure.
        if (!request->isCancelled())
            done(0, {});
        request->deleteLater();
    });
    request->startAsynchronous();
    return request;
}

bool isFill(int status, const QByteArray &body)
{
    // A 200 with a blank body, such as a lone line end, is no fill, just like a 204.
    return status == 200 && !body.trimmed().isEmpty();
}

// An ad's strip: cream with brown text by day, the night palette's block
// and text colours at night; it follows the settings' "night" while it
// lives.
void followTheme(QWidget *ad)
{
    const auto colour = [ad] {
        const Settings *settings = Settings::defaultSetting();
        const bool night = settings->night();
        // Read from the application and not from the ad, whose own palette may already hold the
        // night colours; the day button colours could not be restored from it.
        const QPalette standard = QApplication::palette(ad);
        QPalette colours = ad->palette();
        colours.setColor(QPalette::Window, night ? settings->blockColor() : QColor(0xf3, 0xef, 0xe0));
        colours.setColor(QPalette::WindowText, night ? settings->frontColor() : QColor(0x5a, 0x4a, 0x1a));
        // Its buttons (an interstitial's) too.
        colours.setColor(QPalette::Button,
                         night ? settings->hightLightColor() : standard.color(QPalette::Button));
        colours.setColor(QPalette::ButtonText,
                         night ? settings->frontColor() : standard.color(QPalette::ButtonText));
        ad->setPalette(colours);
    };
    // A plain widget does not paint its Window colour by itself, so without this an interstitial
    // would let the window show through.
    ad->setAutoFillBackground(true);
    colour();
    // With the ad as context the connection ends when the ad does.
    QObject::connect(Settings::defaultSetting(), &Settings::changed, ad, [colour](const QString &key) {
        if (key == QLatin1String("night"))
            colour();
    });
}

// A banner: its text on the ad's own strip; a click opens the landing
// address.
class LocalBannerView : public platform::Label
{
public:
    LocalBannerView(LocalAdMediationClient *client, const QString &appKey, int kind, QSize size,
                    platform::AdBannerDelegate *delegate)
        : mBase(client->baseUrl()), mAppKey(appKey), mKind(kind), mDelegate(delegate)
    {
        setObjectName(QStringLiteral("adBanner"));
        resize(size);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
        followTheme(this);
        QFont small = font();
        small.setPixelSize(13);
        setFont(small);
        // The first load waits for the next turn of the event loop, so the delegate hears nothing
        // before makeBanner() has returned the banner to its caller.
        platform::Delayed::nextTurn(this, [this] { load(); });
    }

    void clearDelegate() { mDelegate = nullptr; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the banner before the release does not count as a click.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        // The click is reported and the delegate told even if the banner has no landing address
        // that can be opened.
        LocalAdMediationClient::ping(
            LocalAdMediationClient::endpoint(mBase, QStringLiteral("/click"), {{QStringLiteral("key"), mAppKey}}));
        if (mDelegate)
            mDelegate->bannerClicked();
        if (LocalAdMediationClient::isOpenableLanding(mLanding))
            platform::UrlOpener::shared()->open(mLanding);
    }

private:
    void load()
    {
        const QUrl url = LocalAdMediationClient::endpoint(mBase, QStringLiteral("/banner"),
                                          {{QStringLiteral("key"), mAppKey}, {QStringLiteral("kind"), QString::number(mKind)}});
        if (url.isEmpty())
            return;
        if (mDelegate)
            mDelegate->bannerDidStartLoading();
        fetch(url, this, [this](int status, const QByteArray &body) {
            received(status, body);
            // The delay starts at the answer, not at the request, and follows a failure as well as
            // a fill, so the banner keeps asking without two loads overlapping.
            platform::Delayed::after(this, QStringLiteral("rotate"), LocalAdMediationClient::kBannerRotateMs,
                                     [this] { load(); });
        });
    }

    void received(int status, const QByteArray &body)
    {
        // A body that is no JSON object gives an empty object and so an empty text, which is
        // treated as no fill below.
        const QJsonObject banner = QJsonDocument::fromJson(body).object();
        const QString text = banner.value(QLatin1String("text")).toString();
        // On no fill the function returns before touching the label, so the last text and landing
        // address stay in use until a later load succeeds.
        if (!isFill(status, body) || text.isEmpty()) {
            if (mDelegate)
                mDelegate->bannerDidFail(status == 0 ? QStringLiteral("request failed")
                                                     : QStringLiteral("no fill (%1)").arg(status));
            return;
        }
        setText(text.left(200));
        mLanding = QUrl(banner.value(QLatin1String("landing_url")).toString());
        // The address appears as the tool tip only when a click would open it; otherwise the tip
        // of the previous ad is cleared.
        platform::View::setPlainToolTip(
            this, LocalAdMediationClient::isOpenableLanding(mLanding) ? mLanding.toDisplayString() : QString());
        if (mDelegate)
            mDelegate->bannerDidReceive(this);
    }

    QUrl mBase;
    QString mAppKey;
    int mKind = 0;
    // Not owned and not tracked: a delegate that goes away before the banner must first be removed
    // with clearBannerDelegate().
    platform::AdBannerDelegate *mDelegate = nullptr;
    QUrl mLanding;
};

class LocalNativeAd : public QObject, public platform::NativeAd
{
public:
    LocalNativeAd(LocalAdMediationClient *client, const QString &placement)
        : mBase(client->baseUrl()), mPlacement(placement)
    {
    }

    QString placement() const override { return mPlacement; }

    void load() override
    {
        // One request at a time: a load asked for while another is under way is dropped, and the
        // delegate is called once, for the running one.
        if (mPending)
            return;
        const QUrl url = LocalAdMediationClient::endpoint(mBase, QStringLiteral("/native"), {{QStringLiteral("placement"), mPlacement}});
        if (url.isEmpty())
            return;
        mPending = fetch(url, this, [this](int status, const QByteArray &body) {
            mPending = nullptr;
            if (!isFill(status, body)) {
                if (delegate())
                    delegate()->nativeAdDidFail(this, status == 0 ? QStringLiteral("request failed")
                                                                  : QStringLiteral("no fill (%1)").arg(status));
                return;
            }
            // The content is UTF-8 JSON text.
            mContent = QString::fromUtf8(body);
            if (delegate())
                delegate()->nativeAdDidFinishLoading(this);
        });
    }

    // The content of the last fill; a failed load leaves it unchanged, and it is empty before the
    // first fill.
    QString content() const override { return mContent; }

    void attachToView(QWidget *view) override
    {
        // An impression is reported for each new attachment. Attaching the same view twice reports
        // one; detaching it in between makes it two. A null view is ignored and does not detach.
        if (!view || mAttached == view)
            return;
        mAttached = view;
        LocalAdMediationClient::ping(
            LocalAdMediationClient::endpoint(mBase, QStringLiteral("/impression"), {{QStringLiteral("placement"), mPlacement}}));
    }

    void detachFromView() override { mAttached = nullptr; }

    void reportClick() override
    {
        LocalAdMediationClient::ping(
            LocalAdMediationClient::endpoint(mBase, QStringLiteral("/click"), {{QStringLiteral("placement"), mPlacement}}));
    }

private:
    QUrl mBase;
    QString mPlacement;
    QString mContent;
    QPointer<HttpRequest> mPending;
    // Becomes null by itself when the view is destroyed, so a later view at the same address still
    // counts as new.
    QPointer<QWidget> mAttached;
};

// An interstitial: asked for at once, its text shown over the whole window
// with a close button; a click on the text opens the landing address.
// After a close it waits to restart and asks again.
class LocalInterstitial : public QObject, public platform::AdInterstitial
{
public:
    LocalInterstitial(LocalAdMediationClient *client, const QString &appKey, bool video)
        : mBase(client->baseUrl()), mAppKey(appKey), mVideo(video)
    {
        // Delayed by a turn so that the caller of makeInterstitial() can set its delegate before
        // the first load.
        platform::Delayed::nextTurn(this, [this] { load(); });
    }

    ~LocalInterstitial() override
    {
        // The overlay is a child of the window, not of this object, so it would stay on screen if
        // it were not deleted here.
        delete mOverlay.data();
        tell(Destroyed);
    }

    QString appKey() const override { return mAppKey; }

    void show(QWidget *over) override
    {
        QWidget *window = over ? over->window() : nullptr;
        // Shows only a loaded ad, and only once: after this the status is Showing, and a new load
        // has to make it Ready again.
        if (!window || mStatus != Ready || mOverlay)
            return;
        if (delegate())
            delegate()->interstitialWillPresent(this);
        // Built after interstitialWillPresent(), as makeOverlay() asks the delegate again, this
        // time about the close button.
        mOverlay = makeOverlay(window);
        mOverlay->show();
        mOverlay->raise();
        tell(Showing);
        LocalAdMediationClient::ping(
            LocalAdMediationClient::endpoint(mBase, QStringLiteral("/impression"), {{QStringLiteral("key"), mAppKey}}));
    }

    void cancel() override
    {
        // Does nothing unless the ad is on screen, so a loaded ad that was not shown yet stays
        // Ready.
        if (!mOverlay)
            return;
        delete mOverlay.data();
        tell(WaitingToRestart);
        if (delegate())
            delegate()->interstitialDidDismiss(this);
        // The next load waits a turn, so WaitingToRestart has been posted and the delegate has
        // heard of the close before the status moves on to Rotating.
        platform::Delayed::nextTurn(this, [this] { load(); });
    }

private:
    void load()
    {
        const QUrl url = LocalAdMediationClient::endpoint(
            mBase, QStringLiteral("/interstitial"),
            {{QStringLiteral("key"), mAppKey}, {QStringLiteral("kind"), mVideo ? QStringLiteral("1") : QStringLiteral("0")}});
        if (url.isEmpty() || mPending)
            return;
        // Posted only when a request really starts. From here the status goes to Ready on a fill
        // with text and to WaitingToRestart otherwise.
        tell(Rotating);
        mPending = fetch(url, this, [this](int status, const QByteArray &body) {
            mPending = nullptr;
            const QJsonObject ad = QJsonDocument::fromJson(body).object();
            // Both fields are overwritten by each answer, even a failed one, so an old text never
            // meets a new landing address.
            mText = ad.value(QLatin1String("text")).toString().left(200);
            mLanding = QUrl(ad.value(QLatin1String("landing_url")).toString());
            tell(isFill(status, body) && !mText.isEmpty() ? Ready : WaitingToRestart);
        });
    }

    QWidget *makeOverlay(QWidget *window)
    {
        auto *overlay = new QWidget(window);
        overlay->setObjectName(QStringLiteral("adInterstitial"));
        overlay->setGeometry(window->rect());
        followTheme(overlay);
        auto *layout = new QVBoxLayout(overlay);
        // Without a delegate the close button is always there, since the user would have no other
        // control to close the overlay.
        if (!delegate() || delegate()->interstitialShowsCloseButton(this)) {
            auto *close = new QPushButton(QStringLiteral("关闭"), overlay);
            close->setObjectName(QStringLiteral("adInterstitialClose"));
            QObject::connect(close, &QPushButton::clicked, this, [this] { cancel(); });
            layout->addWidget(close, 0, Qt::AlignRight);
        }
        auto *text = new QPushButton(mText, overlay);
        text->setObjectName(QStringLiteral("adInterstitialText"));
        text->setFlat(true);
        text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A click on the text leaves the overlay open; closing goes through cancel().
        QObject::connect(text, &QPushButton::clicked, this, [this] {
            LocalAdMediationClient::ping(
                LocalAdMediationClient::endpoint(mBase, QStringLiteral("/click"), {{QStringLiteral("key"), mAppKey}}));
            if (LocalAdMediationClient::isOpenableLanding(mLanding))
                platform::UrlOpener::shared()->open(mLanding);
        });
        layout->addWidget(text, 1);
        return overlay;
    }

    void tell(Status status)
    {
        // Stored before the notification goes out, so an observer that calls show() on hearing
        // Ready passes the status check there.
        mStatus = status;
        platform::NotificationCenter::defaultCenter()->post(
            QString::fromLatin1(platform::AdMediationClient::kInterstitialStatusNotification),
            QVariantMap{{QStringLiteral("appKey"), mAppKey}, {QStringLiteral("status"), int(status)}});
    }

    QUrl mBase;
    QString mAppKey;
    bool mVideo = false;
    Status mStatus = Rotating;
    QString mText;
    QUrl mLanding;
    QPointer<HttpRequest> mPending;
    // Tracked because the window owns the overlay and may delete it first; the pointer is then
    // null and the destructor has nothing to delete.
    QPointer<QWidget> mOverlay;
};

} // namespace

LocalAdMediationClient::LocalAdMediationClient(const QString &host)
{
    const QString trimmed = host.trimmed();
    // An empty host leaves mBase empty, which turns the client off.
    if (trimmed.isEmpty())
        return;
    QUrl url(trimmed.contains(QLatin1String("://")) ? trimmed : QStringLiteral("http://") + trimmed);
    if (url.isValid() && !url.host().isEmpty() && isOpenableLanding(url)) {
        url.setPath(QString());
        url.setQuery(QString());
        url.setFragment(QString());
        mBase = url;
    }
}

QUrl LocalAdMediationClient::endpoint(const QUrl &base, const QString &path,
                                     const QList<std::pair<QString, QString>> &query)
{
    // An empty base gives an empty address, which the load functions and ping() take as a sign to
    // do nothing.
    if (base.isEmpty())
        return {};
    QUrl url = base;
    url.setPath(path);
    QUrlQuery q;
    // Values are escaped first because QUrlQuery expects them encoded: a key "a&b" goes out as
    // "a%26b" and can't split into two parameters.
    for (const auto &[name, value] : query)
        q.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(q);
    return url;
}

void LocalAdMediationClient::ping(const QUrl &url)
{
    if (url.isEmpty())
        return;
    // Has no owner, so a report still goes out when the ad that sent it is destroyed right after.
    // The request deletes itself on either outcome.
    auto *request = new HttpRequest(url);
    request->setTimeOutSeconds(kRequestTimeoutSeconds);
    request->setUseCookiePersistence(false);
    QObject::connect(request, &HttpRequest::finished, request, &QObject::deleteLater);
    QObject::connect(request, &HttpRequest::failed, request, &QObject::deleteLater);
    request->startAsynchronous();
}

// Landing addresses come from the server's answer, so this is the gate before the browser: "file:"
// or "mailto:" addresses and those without a host are refused. The constructor holds the
// configured host to the same rule.
bool LocalAdMediationClient::isOpenableLanding(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QWidget *LocalAdMediationClient::makeBanner(const QString &appKey, int kind, QSize size,
                                            platform::AdBannerDelegate *delegate)
{
    if (mBase.isEmpty() || appKey.isEmpty())
        return nullptr;
    // The banner has no parent yet; the caller must put it into a layout or widget, or delete it.
    return new LocalBannerView(this, appKey, kind, size, delegate);
}

void LocalAdMediationClient::clearBannerDelegate(QWidget *banner)
{
    // A null pointer or a widget of another class is ignored. LocalBannerView declares no
    // Q_OBJECT, so qobject_cast can't be used here.
    if (auto *view = dynamic_cast<LocalBannerView *>(banner))
        view->clearDelegate();
}

// Nothing to prepare: a native ad gets all it needs from makeNativeAd().
void LocalAdMediationClient::initializeNative(const QString &)
{
}

std::unique_ptr<platform::NativeAd> LocalAdMediationClient::makeNativeAd(const QString &placement)
{
    if (mBase.isEmpty() || placement.isEmpty())
        return nullptr;
    // Unlike the other two kinds, a native ad asks for nothing until its load() is called.
    return std::make_unique<LocalNativeAd>(this, placement);
}

std::unique_ptr<platform::AdInterstitial> LocalAdMediationClient::makeInterstitial(const QString &appKey, bool video)
{
    if (mBase.isEmpty() || appKey.isEmpty())
        return nullptr;
    return std::make_unique<LocalInterstitial>(this, appKey, video);
}
