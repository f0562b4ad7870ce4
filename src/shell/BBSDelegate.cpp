#include "shell/BBSDelegate.h"

#include "forum/model/Settings.h"
#include "foundation/PropertyList.h"
#include "foundation/ScreenTracker.h"
#include "foundation/Utility.h"
#include "foundation/net/HttpRequest.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/Analytics.h"
#include "platform/Animations.h"
#include "platform/AppFolders.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoAlbum.h"
#include "platform/ShareClient.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/QtAlertPresenter.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "shell/DefaultShellServices.h"
#include "shell/VTMFMailComposeViewController.h"
#include "shell/VTBBSTabBarController.h"
#include "shell/VTNavigationController.h"
#include "uikit/NLBaseAlert.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QPalette>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QScreen>

namespace {

QPointer<BBSDelegate> &sharedDelegate()
{
    static QPointer<BBSDelegate> delegate;
    return delegate;
}

const QString statusMessageName()
{
    return QString::fromLatin1(BBSDelegate::kStatusBarMessageNotification);
}

// "{{x, y}, {w, h}}", the platform's rectangle text; the zero rectangle for
// anything else.
QRect rectFromString(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    const QStringList parts = plain.split(QLatin1Char(','));
    if (parts.size() != 4)
        return QRect();
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toDouble(&ok);
        if (!ok)
            return QRect();
    }
    return QRect(qRound(values[0]), qRound(values[1]), qRound(values[2]), qRound(values[3]));
}

QString stringFromRect(const QRect &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// A picture carried in a notification or a packed share.
QImage imageFromVariant(const QVariant &value)
{
    if (value.typeId() == QMetaType::QImage)
        return value.value<QImage>();
    if (value.typeId() == QMetaType::QPixmap)
        return value.value<QPixmap>().toImage();
    return QImage();
}

bool isImageVariant(const QVariant &value)
{
    return value.typeId() == QMetaType::QImage || value.typeId() == QMetaType::QPixmap;
}

QWidget *widgetFromVariant(const QVariant &value)
{
    return qobject_cast<QWidget *>(value.value<QObject *>());
}

// The application's string table (resources/Localizable.plist): the text of
// a key, or the key itself when untranslated.
QString localizedString(const QString &key)
{
    static const QVariantMap table = [] {
        const std::optional<QVariant> root =
            PropertyList::readFile(platform::AppFolders::resource(QStringLiteral("Localizable.plist")));
        return root ? root->toMap() : QVariantMap();
    }();
    const QString text = table.value(key).toString();
    return text.isEmpty() ? key : text;
}

} // namespace

BBSDelegate::BBSDelegate(QObject *parent) : QObject(parent), mServices(std::make_shared<DefaultShellServices>())
{
}

BBSDelegate::~BBSDelegate()
{
    platform::Delayed::cancelAll(this);
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    if (mServices) {
        // Nothing may call back into a delegate that is gone.
        mServices->networkSetDelegate(nullptr);
        mServices->downloadsSetDelegate(nullptr);
    }
    if (mTracksScreens) {
        ScreenTracker::setHandler({});
        // The alerts' theme was this delegate's.
        platform::QtAlertPresenter::setPalette(QPalette());
    }
    delete mStatusBarWindow.data();
    mBbsObject.reset();
    delete mWindow.data();
    if (sharedDelegate() == this)
        sharedDelegate() = nullptr;
}

BBSDelegate *BBSDelegate::applicationDelegate()
{
    return sharedDelegate();
}

void BBSDelegate::setApplicationDelegate(BBSDelegate *delegate)
{
    sharedDelegate() = delegate;
}

void BBSDelegate::setServices(std::shared_ptr<ShellServices> services)
{
    mServices = services ? std::move(services) : std::make_shared<DefaultShellServices>();
}

void BBSDelegate::setWindow(platform::Window *window)
{
    if (window == mWindow)
        return;
    delete mWindow.data();
    mWindow = window;
}

void BBSDelegate::setNavigationController(VTNavigationController *controller)
{
    mNavigationController = controller;
}

void BBSDelegate::setTabBarController(VTBBSTabBarController *controller)
{
    mTabBarController = controller;
}

void BBSDelegate::setStatusBarWindow(VTStatusBar *window)
{
    if (window == mStatusBarWindow)
        return;
    if (mStatusBarWindow)
        mStatusBarWindow->deleteLater();
    mStatusBarWindow = window;
}

QString BBSDelegate::productName() const
{
    if (m_productName.isNull()) {
        const QString name = QGuiApplication::applicationDisplayName();
        m_productName = name.isNull() ? QStringLiteral("") : name;
    }
    return m_productName;
}

// ---------------------------------------------------------------------------
// Life cycle

bool BBSDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    platform::StatusBar &statusBar = platform::StatusBar::shared();
    if (!Utility::IOSVersion70Late())
        statusBar.setStyle(platform::StatusBar::Style::LightContent);
    if (statusBar.isHidden())
        statusBar.setHidden(false, true);

    if (!mWindow)
        setWindow(new platform::Window());

    Settings *settings = Settings::defaultSetting();
    mServices->weatherInitData();
    mServices->weatherSetOpenGPS(settings->hasWeather() && settings->useGPSToLocalCity());
    mServices->weatherWillStart();

    mServices->networkRegister();
    mServices->networkSetDelegate(this);

    mServices->downloadsSetDelegate(this);

    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    center->addObserver(this, statusMessageName(), &BBSDelegate::popAppStatusBarMessage);
    center->addObserver(this, QString::fromLatin1(kNativeAdClickNotification), &BBSDelegate::inmobiNativeAdsClick);

    initializePlat();

    if (mNavigationController && mTabBarController)
        mNavigationController->setViewControllers({mTabBarController.data()});

    applicationHandleLuanchUI(launchOptions);

    mServices->showRatingInfo(appID());

    initExtention();

    // Screens report that they are shown through the foundation's tracker.
    ScreenTracker::setHandler([self = QPointer<BBSDelegate>(this)](const QString &category) {
        if (self)
            self->trackCategory(category);
    });
    mTracksScreens = true;

    connect(settings, &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String("night"))
            updateBackground();
    });
    updateBackground();

    addUpdateMode();

    if (!deviceSupportsMultitasking())
        trackEventWithCategory(QStringLiteral("启动次数"), QString(), QString(), std::nullopt);

    center->addObserver(this, QString::fromLatin1(kShareNotification), &BBSDelegate::shareSDKNotification);

    mServices->isInReview();
    applicationShow();
    return true;
}

void BBSDelegate::applicationHandleLuanchUI(const QVariantMap &launchOptions)
{
    Q_UNUSED(launchOptions);
    if (!mWindow)
        return;
    if (mNavigationController)
        mWindow->setRootViewController(mNavigationController);
    mWindow->makeKeyAndVisible();
}

void BBSDelegate::initExtention()
{
    const QString license = adCenterID();
    if (!license.isNull()) {
        mServices->adSetLicense(license);
        mServices->adSetCellAdsID(nativeInmobiAdCellID());
        mServices->adSetWebAdsID(nativeInmobiAdWebID());
        mServices->adSetAppRootViewController(rootViewController());
    }
    startGoogleTracker();
}

void BBSDelegate::addUpdateMode()
{
    platform::ViewController *root = mNavigationController ? static_cast<platform::ViewController *>(mNavigationController)
                                                           : static_cast<platform::ViewController *>(mTabBarController);
    mServices->promptStart(root, appID());
}

void BBSDelegate::removeUpdateMode()
{
    mServices->promptEnd();
}

void BBSDelegate::applicationDidBecomeActive()
{
    platform::Analytics::shared()->setOptOut(
        !platform::UserDefaults::standardUserDefaults().value(QString::fromLatin1(kAllowTrackingKey)).toBool());
    trackEventWithCategory(QStringLiteral("启动次数"), QString(), QString(), std::nullopt);
    startAd();
    startWall();
}

void BBSDelegate::startAd()
{
    mServices->adStartRequest();
}

void BBSDelegate::applicationWillEnterForeground()
{
    const bool weather = Settings::defaultSetting()->hasWeather();
    if (weather)
        mServices->weatherWillStart();
    if (isHaveNetWork()) {
        if (weather)
            mServices->weatherUpdateAllCities();
        mServices->backGroundRunLogin();
    }
    addUpdateMode();
    mServices->showRatingInfo(appID());
    mServices->isInReview();
    applicationShow();
}

void BBSDelegate::applicationDidEnterBackground()
{
    if (mStatusBarWindow) {
        mStatusBarWindow->hideTips();
        setStatusBarWindow(nullptr);
    }
    mServices->resetConf();
    removeUpdateMode();
    willTernimate();
}

void BBSDelegate::willTernimate()
{
    mServices->settingsSave();
    mServices->weatherWillExit();
    mServices->favoritesSave();
    mServices->historySave();
}

void BBSDelegate::applicationWillTerminate()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(this, QString::fromLatin1(kShareNotification));
    removeUpdateMode();
    willTernimate();
    ExitClear();
}

void BBSDelegate::ExitClear()
{
    mServices->weatherRelease();
    mServices->downloadsSetDelegate(nullptr);
    mServices->downloadsExistClear();
    mServices->networkSetDelegate(nullptr);
    mServices->networkUnsubscribe();
    mServices->ruleFileCancelRefresh();
    mServices->settingsSave();
    mServices->adReleaseCenter();
}

int BBSDelegate::supportedInterfaceOrientationsForWindow(platform::Window *window) const
{
    Q_UNUSED(window);
    return Utility::isiPad() ? kOrientationsPad : kOrientationsPhone;
}

bool BBSDelegate::handleOpenURL(const QUrl &url)
{
    if (!enableShareSDKSSO())
        return false;
    return platform::ShareClient::shared()->handleOpenURL(url, QString(), QVariant(), this);
}

bool BBSDelegate::openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation)
{
    if (!enableShareSDKSSO())
        return false;
    return platform::ShareClient::shared()->handleOpenURL(url, sourceApplication, annotation, this);
}

void BBSDelegate::netWorkChangedVialidWifi(bool wifi, bool wwan)
{
    if (!wifi && !wwan)
        return;
    mServices->backGroundRunLogin();
    if (Settings::defaultSetting()->hasWeather())
        mServices->weatherUpdateAllCities();
}

// ---------------------------------------------------------------------------
// Services

bool BBSDelegate::isHaveNetWork() const
{
    return mServices->networkReachable() || mServices->networkReachableViaWWAN()
           || mServices->networkReachableViaWIFI() || mServices->networkReachableProbeHost();
}

platform::ViewController *BBSDelegate::rootViewController() const
{
    return mWindow ? mWindow->rootViewController() : nullptr;
}

void BBSDelegate::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    if (mWindow)
        platform::View::setBackgroundColor(mWindow, settings->backgroundColor());
    // Alerts and sheets at night in the night palette; by day in the
    // application's own.
    QPalette alerts;
    if (settings->night()) {
        alerts.setColor(QPalette::Window, settings->backgroundColor2());
        alerts.setColor(QPalette::Base, settings->backgroundColor());
        alerts.setColor(QPalette::Button, settings->hightLightColor());
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            alerts.setColor(role, settings->frontColor());
        alerts.setColor(QPalette::PlaceholderText, settings->frontGrayColor());
    }
    platform::QtAlertPresenter::setPalette(alerts);
}

// ---------------------------------------------------------------------------
// Status message

void BBSDelegate::popAppStatusBarMessage(const platform::Notification &notification)
{
    if (notification.object.typeId() != QMetaType::QString)
        return;
    const QString text = notification.object.toString();
    if (!text.isEmpty())
        popAppMessageStatusBar(text);
}

void BBSDelegate::popAppMessageStatusBar(const QString &text)
{
    popAppMessageStatusBar(text, kMessageDelay);
}

void BBSDelegate::popAppMessageStatusBar(const QString &text, double delay)
{
    showAppMessageStatusBar(text, true, delay);
}

void BBSDelegate::ensureMessageView()
{
    if (mMessageView)
        return;
    auto *panel = new QWidget();
    panel->setObjectName(QStringLiteral("statusMessage"));
    panel->resize(kMessageWidth, kMessageHeight);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#statusMessage { background-color: rgb(157, 200, 240); border-radius: 5px; }"));
    auto *label = new platform::Label(panel);
    label->setGeometry(0, 0, kMessageWidth, kMessageHeight);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(8, 2, 8, 2);
    label->setFont(platform::View::systemFont(17));
    label->setStyleSheet(QStringLiteral("background: transparent; color: white;"));
    auto *opacity = new QGraphicsOpacityEffect(panel);
    opacity->setOpacity(0);
    panel->setGraphicsEffect(opacity);
    auto *fade = new QPropertyAnimation(opacity, "opacity", panel);
    panel->hide();
    mMessageView = panel;
    mTipLabel = label;
    mMessageOpacity = opacity;
    mMessageFade = fade;
}

void BBSDelegate::layoutMessageView(int hostWidth)
{
    // 300 points for a short message; a longer one widens the panel to the
    // window (less a margin) and wraps, so it is never cut.
    const int room = qMax(kMessageWidth, hostWidth - 20);
    const QMargins margins = mTipLabel->contentsMargins();
    const int textWidth = mTipLabel->fontMetrics().horizontalAdvance(mTipLabel->text());
    const int width = qBound(kMessageWidth, textWidth + margins.left() + margins.right(), room);
    const int height = qMax(kMessageHeight, mTipLabel->heightForWidth(width));
    mMessageView->resize(width, height);
    mTipLabel->setGeometry(0, 0, width, height);
}

bool BBSDelegate::isMessageShown() const
{
    return mMessageView && mMessageView->parentWidget() && !mMessageView->isHidden();
}

void BBSDelegate::fadeMessage(qreal to, std::function<void()> done)
{
    QPropertyAnimation *fade = mMessageFade;
    fade->stop();
    fade->disconnect(this);
    const int ms = platform::Animations::duration(platform::Delayed::scaled(int(kMessageFadeSeconds * 1000)));
    if (ms <= 0) {
        mMessageOpacity->setOpacity(to);
        if (done)
            done();
        return;
    }
    fade->setDuration(ms);
    fade->setStartValue(mMessageOpacity->opacity());
    fade->setEndValue(to);
    if (done)
        connect(fade, &QPropertyAnimation::finished, this, std::move(done), Qt::SingleShotConnection);
    fade->start();
}

void BBSDelegate::showAppMessageStatusBar(const QString &text, bool hide, double delay)
{
    if (text.isNull())
        return;
    ensureMessageView();
    mTipLabel->setText(text);

    platform::Window *host = mWindow;
    layoutMessageView(host ? host->width() : kMessageWidth);
    const QPoint centre = host ? QPoint(host->width() / 2, host->height() / 2) : QPoint(0, 0);
    mMessageView->move(centre - QPoint(mMessageView->width() / 2, mMessageView->height() / 2));

    if (isMessageShown())
        platform::Delayed::cancel(mMessageHide);
    // A message that comes while the previous one fades out takes the panel
    // over: the fade-out stops, so its end does not take the new text away.
    mFadingOut = false;

    if (host) {
        mMessageOpacity->setOpacity(0);
        if (mMessageView->parentWidget() != host)
            mMessageView->setParent(host);
        mMessageView->show();
        mMessageView->raise();
        fadeMessage(1.0, {});
    }
    if (hide)
        mMessageHide = platform::Delayed::after(this, int(delay * 1000), [this] { hideAppMessageStatusBar(); });
}

void BBSDelegate::hideAppMessageStatusBar()
{
    if (!isMessageShown())
        return;
    platform::Delayed::cancel(mMessageHide);
    mFadingOut = true;
    fadeMessage(0.0, [this] {
        mFadingOut = false;
        if (mMessageView)
            mMessageView->hide();
    });
}

QWidget *BBSDelegate::appFirstWindow() const
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *candidate : windows) {
        if (qobject_cast<platform::Window *>(candidate))
            return candidate;
    }
    return mWindow;
}

QRect BBSDelegate::appWindowScreenRect() const
{
    if (QWidget *first = appFirstWindow())
        return first->rect();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return QRect(QPoint(0, 0), screen->size());
    return QRect();
}

// ---------------------------------------------------------------------------
// Sharing

void BBSDelegate::initializePlat()
{
    const QString appKey = shareSDKAppID();
    if (appKey.isNull())
        return;
    std::shared_ptr<platform::ShareClient> client = platform::ShareClient::shared();
    client->registerApp(appKey);
    for (const int platform : {int(platform::ShareClient::SinaWeibo), int(platform::ShareClient::TencentWeibo),
                               int(platform::ShareClient::QZone), int(platform::ShareClient::WeChat)}) {
        const QVariantMap keys = sharePlatformKeys(platform);
        if (!keys.isEmpty())
            client->connectPlatform(platform, keys);
    }
    QPointer<BBSDelegate> self(this);
    client->setUserInfoUpdateHandler([self](int platform, const QVariantMap &user) {
        if (self)
            self->userInfoUpdateHandler(platform, user);
    });
}

void BBSDelegate::shareSDKWithView(QWidget *view, const QRect &rect, unsigned arrowDirect, const QString &content,
                                   const QString &url, const QImage &image)
{
    shareSDKWithView(view, rect, arrowDirect, content, url, image, false, QString(), content.isNull() ? 1 : 0);
}

void BBSDelegate::shareSDKWithView(QWidget *view, const QRect &rect, unsigned arrowDirect, const QString &content,
                                   const QString &url, const QImage &image, bool isGif, const QString &imagePath,
                                   int mediaType)
{
    // The anchor does not place the sheet.
    Q_UNUSED(view);
    Q_UNUSED(rect);
    Q_UNUSED(arrowDirect);

    platform::ShareAttachment attachment;
    int kind = mediaType;
    if (!image.isNull()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString mime = QStringLiteral("png");
        if (!image.save(&buffer, "PNG") || bytes.isEmpty()) {
            bytes.clear();
            buffer.seek(0);
            image.save(&buffer, "JPEG", 85);
            mime = QStringLiteral("jpeg");
        }
        attachment.kind = platform::ShareAttachment::Kind::Data;
        attachment.data = bytes;
        attachment.mimeType = mime;
        kind = 1;
    } else if (imagePath.isEmpty()) {
        // No attachment; the kind as passed.
    } else if (isGif) {
        QFile file(imagePath);
        attachment.kind = platform::ShareAttachment::Kind::Data;
        if (file.open(QIODevice::ReadOnly))
            attachment.data = file.readAll();
        attachment.fileName = QFileInfo(imagePath).fileName();
        attachment.mimeType = QStringLiteral("gif");
        kind = 7;
    } else if (imagePath.startsWith(QLatin1String("http"))) {
        attachment.kind = platform::ShareAttachment::Kind::Address;
        attachment.location = imagePath;
    } else {
        attachment.kind = platform::ShareAttachment::Kind::LocalPath;
        attachment.location = imagePath;
    }

    platform::ShareContent share;
    share.content = content;
    share.defaultContent = content.isNull() ? QStringLiteral("") : content;
    share.image = attachment;
    share.title = QString::fromUtf8(kShareTitle);
    share.url = url.isEmpty() ? makerHomePage() : url;
    share.description = share.defaultContent;
    share.mediaType = kind;

    QPointer<BBSDelegate> self(this);
    platform::ShareClient::shared()->showShareSheet(share, [self](const platform::ShareResult &result) {
        if (!self)
            return;
        if (result.state == platform::ShareResult::State::Success)
            self->popAppMessageStatusBar(QStringLiteral("分享成功"));
        else if (result.state == platform::ShareResult::State::Fail)
            self->popAppMessageStatusBar(result.errorDescription.isEmpty() ? QStringLiteral("分享失败！")
                                                                           : result.errorDescription);
    });
}

void BBSDelegate::shareSDKNotification(const platform::Notification &notification)
{
    QString content;
    QImage image;
    if (notification.object.typeId() == QMetaType::QString)
        content = notification.object.toString();
    else if (isImageVariant(notification.object))
        image = imageFromVariant(notification.object);
    else
        return;

    const QVariantMap &info = notification.userInfo;
    if (notification.object.typeId() != QMetaType::QString && info.contains(QStringLiteral("content")))
        content = info.value(QStringLiteral("content")).toString();
    const QString url = info.value(QStringLiteral("url")).toString();
    const QString path = info.value(QStringLiteral("path")).toString();
    const bool gif = info.value(QStringLiteral("gif")).toBool();
    QWidget *sender = widgetFromVariant(info.value(QStringLiteral("sender")));
    const QRect rect = rectFromString(info.value(QStringLiteral("rect")).toString());

    const bool picture = !image.isNull() || !path.isEmpty();
    const int kind = picture ? (gif ? 7 : 1) : 2;
    shareSDKWithView(sender, rect, 0, content, url, image, gif, path, kind);
}

void BBSDelegate::delayShareSDKWithView(QWidget *view, const QRect &rect, unsigned arrowDirect,
                                        const QString &content, const QString &url, const QImage &image)
{
    if (content.isNull() && image.isNull())
        return;
    QVariantMap values;
    values.insert(QStringLiteral("rect"), stringFromRect(rect));
    values.insert(QStringLiteral("arrow"), arrowDirect);
    if (!content.isNull())
        values.insert(QStringLiteral("content"), content);
    if (!image.isNull())
        values.insert(QStringLiteral("image"), image);
    if (!url.isNull())
        values.insert(QStringLiteral("url"), url);
    // The share points at its view: a view gone meanwhile (its screen
    // closed) drops the share.
    const bool anchored = view != nullptr;
    platform::Delayed::after(this, 1000, [this, values, anchored, anchor = QPointer<QWidget>(view)]() mutable {
        if (anchored && !anchor)
            return;
        if (anchor)
            values.insert(QStringLiteral("view"), QVariant::fromValue<QObject *>(anchor.data()));
        delayShareSDKContent(values);
    });
}

void BBSDelegate::delayShareSDKContent(const QVariantMap &values)
{
    const unsigned arrow = values.contains(QStringLiteral("arrow")) ? values.value(QStringLiteral("arrow")).toUInt() : 1;
    const QRect rect = values.contains(QStringLiteral("rect")) ? rectFromString(values.value(QStringLiteral("rect")).toString())
                                                               : QRect();
    const QString content = values.contains(QStringLiteral("content")) ? values.value(QStringLiteral("content")).toString()
                                                                       : QString();
    const QString url = values.contains(QStringLiteral("url")) ? values.value(QStringLiteral("url")).toString() : QString();
    shareSDKWithView(widgetFromVariant(values.value(QStringLiteral("view"))), rect, arrow, content, url,
                     imageFromVariant(values.value(QStringLiteral("image"))));
}

QString BBSDelegate::authListCachePath()
{
    return platform::AppFolders::temp() + QStringLiteral("/authListCache.plist");
}

QString BBSDelegate::sharePlatformTitle(int platform)
{
    switch (platform) {
    case 1:
        return localizedString(QStringLiteral("TEXT_SINA_WEIBO"));
    case 2:
        return localizedString(QStringLiteral("TEXT_TENCENT_WEIBO"));
    case 3:
        return localizedString(QStringLiteral("TEXT_SOHO_WEIBO"));
    case 4:
        return localizedString(QStringLiteral("TEXT_NETEASE_WEIBO"));
    case 5:
        return localizedString(QStringLiteral("TEXT_DOUBAN"));
    case 6:
        return localizedString(QStringLiteral("TEXT_QZONE"));
    case 7:
        return localizedString(QStringLiteral("TEXT_RENREN"));
    case 8:
        return localizedString(QStringLiteral("TEXT_KAIXIN"));
    case 10:
        return QStringLiteral("Facebook");
    case 11:
        return QStringLiteral("Twitter");
    case 14:
        return QStringLiteral("Google+");
    case 16:
        return QStringLiteral("LinkedIn");
    case 25:
        return QStringLiteral("Instapaper");
    case 27:
        return localizedString(QStringLiteral("TEXT_YOUDAO_NOTE"));
    default:
        return localizedString(QStringLiteral("TEXT_UNKNOWN"));
    }
}

QString BBSDelegate::makerHomePage()
{
    return ServiceHosts::root(ServiceHosts::Service::Maker).toString();
}

void BBSDelegate::userInfoUpdateHandler(int platform, const QVariantMap &user)
{
    const QString path = authListCachePath();
    QVariantList list;
    if (QFileInfo::exists(path)) {
        const std::optional<QVariant> stored = PropertyList::readFile(path);
        if (stored && stored->typeId() == QMetaType::QVariantList)
            list = stored->toList();
    }
    const QString nickname = user.value(QStringLiteral("nickname")).toString();
    for (QVariant &entry : list) {
        QVariantMap record = entry.toMap();
        if (record.contains(QStringLiteral("type")) && record.value(QStringLiteral("type")).toInt() == platform) {
            record.insert(QStringLiteral("username"), nickname.isNull() ? QStringLiteral("") : nickname);
            entry = record;
            PropertyList::writeFile(path, list);
            return;
        }
    }
    QVariantMap record;
    record.insert(QStringLiteral("title"), sharePlatformTitle(platform));
    record.insert(QStringLiteral("type"), platform);
    record.insert(QStringLiteral("username"), nickname.isNull() ? QStringLiteral("") : nickname);
    list.append(record);
    PropertyList::writeFile(path, list);
}

// ---------------------------------------------------------------------------
// Analytics

void BBSDelegate::startGoogleTracker()
{
    const QString name = trackerName();
    const QString trackingId = trackerWithTrackingId();
    if (trackingId.isNull())
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.registerDefaults({{QString::fromLatin1(kAllowTrackingKey), true}});
    std::shared_ptr<platform::Analytics> analytics = platform::Analytics::shared();
    analytics->setOptOut(!defaults.value(QString::fromLatin1(kAllowTrackingKey)).toBool());
    analytics->setTrackUncaughtExceptions(true);
    analytics->setDispatchInterval(dispatchInterval());
    mTracker = analytics->trackerWithName(name, trackingId);
    platform::AnalyticsHit view;
    view.kind = platform::AnalyticsHit::Kind::AppView;
    mTracker->send(view);
}

void BBSDelegate::trackEventWithCategory(const QString &category, const QString &action, const QString &label,
                                         std::optional<qint64> value)
{
    if (category.isNull() && action.isNull() && label.isNull() && !value)
        return;
    if (!mTracker)
        return;
    platform::AnalyticsHit hit;
    hit.kind = platform::AnalyticsHit::Kind::Event;
    hit.category = category;
    hit.action = action;
    hit.label = label;
    hit.value = value;
    mTracker->send(hit);
    platform::Analytics::shared()->dispatch();
}

void BBSDelegate::trackCategory(const QString &category)
{
    trackEventWithCategory(category, QStringLiteral("UIShow"), QStringLiteral("View"), std::nullopt);
}

void BBSDelegate::trackNativeAdClick()
{
    trackEventWithCategory(QStringLiteral("inmobi_native_ads"), QStringLiteral("Click"), QStringLiteral("View"),
                           std::nullopt);
}

void BBSDelegate::inmobiNativeAdsClick(const platform::Notification &notification)
{
    Q_UNUSED(notification);
    trackNativeAdClick();
}

// ---------------------------------------------------------------------------
// Picture save and mail

void BBSDelegate::WOptionResult(HttpRequest *request, const std::optional<QByteArray> &result,
                                const std::optional<HttpError> &error)
{
    if (error) {
        NLBaseAlert::ShowTipMessage(QStringLiteral("下载图片失败！"));
        return;
    }
    if (!request)
        return;
    const QVariantMap info = request->userInfo();
    if (!info.contains(QStringLiteral("use")))
        return;
    const int use = info.value(QStringLiteral("use")).toInt();
    if (use != 0 && use != 1)
        return;
    const QImage image = QImage::fromData(result.value_or(QByteArray()));
    // An answer that is no picture (an error page, nothing) failed too.
    if (image.isNull()) {
        NLBaseAlert::ShowTipMessage(QStringLiteral("下载图片失败！"));
        return;
    }
    if (use == 0)
        saveImageToPhotoAlbum(image);
    else
        sendImageFromEmail(image);
}

void BBSDelegate::saveImageToPhotoAlbum(const QImage &image)
{
    QPointer<BBSDelegate> self(this);
    platform::PhotoAlbum::shared()->saveImage(image, [self](const QString &error) {
        if (self)
            self->imageSavedToPhotosAlbum(error);
    });
}

void BBSDelegate::imageSavedToPhotosAlbum(const QString &error)
{
    if (!error.isNull())
        NLBaseAlert::ShowTipMessage(error);
    else
        NLBaseAlert::ShowTipMessage(localizedString(QStringLiteral("图片已经保存到相册！")));
}

void BBSDelegate::sendImageFromEmail(const QImage &image)
{
    if (!VTMFMailComposeViewController::canSendMail()) {
        NLBaseAlert::ShowTipMessage(QStringLiteral("你不能发送邮件,请检查你的配置"));
        return;
    }
    auto *composer = new VTMFMailComposeViewController(this);
    composer->setSubject(QStringLiteral(""));
    composer->setMessageBody(QStringLiteral("\r\n\r\n") + VTMFMailComposeViewController::signature(), false);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    composer->addAttachmentData(png, QStringLiteral("image/png"), QStringLiteral("image.png"));
    QPointer<BBSDelegate> self(this);
    composer->present([self](platform::MailComposer::Result result) {
        if (self)
            self->mailComposeController(result);
    });
}

void BBSDelegate::mailComposeController(platform::MailComposer::Result result)
{
    // The composer has closed itself by the time it reports.
    if (result == platform::MailComposer::Result::Sent)
        NLBaseAlert::ShowTipMessage(QStringLiteral("发送完成!"));
    else if (result == platform::MailComposer::Result::Failed)
        NLBaseAlert::ShowTipMessage(QStringLiteral("发送失败，请检查你的配置"));
}

void BBSDelegate::cancelAllImageDownload()
{
    mServices->downloadsCancelAll();
}
