#pragma once

#include "forum/model/BBSModel.h"
#include "foundation/net/DownloadImageDelegate.h"
#include "foundation/net/VTNetWorkChangeDelegate.h"
#include "platform/Delayed.h"
#include "platform/MailComposer.h"
#include "platform/ui/Window.h"
#include "shell/VTBBSTabBarController.h"
#include "shell/VTNavigationController.h"
#include "uikit/VTStatusBar.h"

#include <QImage>
#include <QLabel>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class ShellServices;

namespace platform {
class AnalyticsTracker;
struct Notification;
} // namespace platform

// The forum framework's application delegate. It joins the window, the
// root navigation controller and the tab bar controller that the main
// interface makes, brings the services up in order at launch, and drives
// them through activation, foreground, background, termination and network
// changes. It also offers the whole program the status message, sharing,
// analytics, and the save and mail ends of picture downloads.
//
// Edition hooks answer null here, which switches their feature off; the
// edition's AppDelegate answers them from its configuration. Main thread.
class BBSDelegate : public QObject, public VTNetWorkChangeDelegate, public DownloadImageDelegate
{
    Q_OBJECT
public:
    // Notifications.
    static constexpr const char *kStatusBarMessageNotification = "APP_STATUES_BAR_MESSAGENOTIFICATION";
    static constexpr const char *kNativeAdClickNotification = "_CLICK_INMOBI_NATIVE_ADS_";
    static constexpr const char *kShareNotification = "vt_share_sdk_notification";
    // User defaults: analytics allowed (registered as true by the analytics
    // start).
    static constexpr const char *kAllowTrackingKey = "allowTracking";
    // The status message's hide delay used by every caller, and its fades.
    static constexpr double kMessageDelay = 3.0;
    // The message panel's least size.
    static constexpr int kMessageWidth = 300;
    static constexpr int kMessageHeight = 30;
    static constexpr double kMessageFadeSeconds = 0.5;
    // The title of every share.
    static constexpr const char *kShareTitle = "岫原之家";
    // Orientation masks.
    static constexpr int kOrientationsPad = 30;
    static constexpr int kOrientationsPhone = 26;

    explicit BBSDelegate(QObject *parent = nullptr);
    ~BBSDelegate() override;

    // The application's delegate, as the main interface installs it.
    static BBSDelegate *applicationDelegate();
    static void setApplicationDelegate(BBSDelegate *delegate);

    // The services the life-cycle sequences drive (DefaultShellServices
    // unless replaced).
    ShellServices &services() const { return *mServices; }
    void setServices(std::shared_ptr<ShellServices> services);

    // --- Outlets and properties ---
    // The delegate owns its window.
    platform::Window *window() const { return mWindow; }
    void setWindow(platform::Window *window);
    VTNavigationController *navigationController() const { return mNavigationController; }
    void setNavigationController(VTNavigationController *controller);
    VTBBSTabBarController *tabBarController() const { return mTabBarController; }
    void setTabBarController(VTBBSTabBarController *controller);
    // A tip window over the status bar; nothing in this edition sets one.
    VTStatusBar *statusBarWindow() const { return mStatusBarWindow; }
    // The delegate owns the tip window.
    void setStatusBarWindow(VTStatusBar *window);
    // The item open in the split-view reader (list cells mark its row).
    BBSItemPtr bbsObject() const { return mBbsObject; }
    void setBbsObject(const BBSItemPtr &item) { mBbsObject = item; }
    std::shared_ptr<platform::AnalyticsTracker> tracker() const { return mTracker; }
    void setTracker(std::shared_ptr<platform::AnalyticsTracker> tracker) { mTracker = std::move(tracker); }
    // The status panel and its label; null until the first message.
    QWidget *messageView() const { return mMessageView; }
    QLabel *tipLabel() const { return mTipLabel; }

    // The application's display name, read once.
    QString productName() const;

    // --- Edition hooks ---
    virtual QString appID() const { return QString(); }
    // The store identifier of the maker's other product; null offers none.
    virtual QString otherAppID() const { return QString(); }
    virtual QString trackerWithTrackingId() const { return QString(); }
    virtual QString adCenterID() const { return QString(); }
    virtual QString nativeInmobiAdCellID() const { return QString(); }
    virtual QString nativeInmobiAdWebID() const { return QString(); }
    virtual QString shareSDKAppID() const { return QString(); }
    // The keys passed to the sharing client for one platform ("appKey",
    // "appSecret", "redirectUri", "appId"); empty leaves it unconnected.
    virtual QVariantMap sharePlatformKeys(int platform) const { return QVariantMap(); }
    virtual QString trackerName() const { return productName(); }
    virtual double dispatchInterval() const { return 120.0; }
    // Last step of launch and of each return to the foreground.
    virtual void applicationShow() {}
    virtual void startWall() {}
    virtual void willPresendThreadWithItem(const BBSItemPtr &item) {}
    // The new-thread flow for a board (or none).
    virtual void postNewThread(const BBSTopicPtr &board) {}
    virtual std::optional<QList<QNetworkCookie>> requestUseCustomCookies() const { return std::nullopt; }

    // --- Life cycle (the platform calls these) ---
    bool didFinishLaunchingWithOptions(const QVariantMap &launchOptions);
    void applicationDidBecomeActive();
    void applicationWillEnterForeground();
    void applicationDidEnterBackground();
    void applicationWillTerminate();
    int supportedInterfaceOrientationsForWindow(platform::Window *window) const;
    // Single-sign-on returns of the sharing client; NO without a sharing
    // app key.
    bool handleOpenURL(const QUrl &url);
    bool openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation);
    void netWorkChangedVialidWifi(bool wifi, bool wwan) override;

    // --- Steps of the sequences ---
    void applicationHandleLuanchUI(const QVariantMap &launchOptions);
    void initExtention();
    void addUpdateMode();
    void removeUpdateMode();
    void willTernimate();
    void ExitClear();
    void startAd();

    // --- Services to the program ---
    bool isHaveNetWork() const;
    platform::ViewController *rootViewController() const;
    // The window's background follows the settings' theme.
    void updateBackground();

    // Status message.
    void popAppStatusBarMessage(const platform::Notification &notification);
    void popAppMessageStatusBar(const QString &text);
    void popAppMessageStatusBar(const QString &text, double delay);
    void showAppMessageStatusBar(const QString &text, bool hide, double delay);
    void hideAppMessageStatusBar();
    // Sizes the message panel for the text shown.
    void layoutMessageView(int hostWidth);
    bool isMessageShown() const;
    bool isMessageFadingOut() const { return mFadingOut; }
    QWidget *appFirstWindow() const;
    QRect appWindowScreenRect() const;

    // Sharing.
    void initializePlat();
    bool enableShareSDKSSO() const { return !shareSDKAppID().isNull(); }
    void shareSDKWithView(QWidget *view, const QRect &rect, unsigned arrowDirect, const QString &content,
                          const QString &url, const QImage &image, bool isGif, const QString &imagePath,
                          int mediaType);
    void shareSDKWithView(QWidget *view, const QRect &rect, unsigned arrowDirect, const QString &content,
                          const QString &url, const QImage &image);
    void shareSDKNotification(const platform::Notification &notification);
    void delayShareSDKWithView(QWidget *view, const QRect &rect, unsigned arrowDirect, const QString &content,
                               const QString &url, const QImage &image);
    void delayShareSDKContent(const QVariantMap &values);
    void userInfoUpdateHandler(int platform, const QVariantMap &user);
    // The sign-in list file in the temporary folder.
    static QString authListCachePath();
    // The title of a platform number in the sign-in list.
    static QString sharePlatformTitle(int platform);
    // The maker's home page: the link of a share that has none.
    static QString makerHomePage();

    // Analytics.
    void startGoogleTracker();
    void trackEventWithCategory(const QString &category, const QString &action, const QString &label,
                                std::optional<qint64> value);
    void trackCategory(const QString &category);
    void trackNativeAdClick();
    void inmobiNativeAdsClick(const platform::Notification &notification);

    // Picture downloads with the purpose "use": 0 save, 1 mail.
    void WOptionResult(HttpRequest *request, const std::optional<QByteArray> &result,
                       const std::optional<HttpError> &error) override;
    void saveImageToPhotoAlbum(const QImage &image);
    void imageSavedToPhotosAlbum(const QString &error);
    void sendImageFromEmail(const QImage &image);
    void mailComposeController(platform::MailComposer::Result result);
    void cancelAllImageDownload();

protected:
    // Without multitasking the start event is recorded at launch too.
    virtual bool deviceSupportsMultitasking() const { return true; }

private:
    void ensureMessageView();
    void fadeMessage(qreal to, std::function<void()> done);

    std::shared_ptr<ShellServices> mServices;
    QPointer<platform::Window> mWindow;
    QPointer<VTNavigationController> mNavigationController;
    QPointer<VTBBSTabBarController> mTabBarController;
    QPointer<VTStatusBar> mStatusBarWindow;
    BBSItemPtr mBbsObject;
    std::shared_ptr<platform::AnalyticsTracker> mTracker;
    mutable QString m_productName;

    QPointer<QWidget> mMessageView;
    QPointer<QLabel> mTipLabel;
    QPointer<QGraphicsOpacityEffect> mMessageOpacity;
    QPointer<QPropertyAnimation> mMessageFade;
    platform::Delayed::Handle mMessageHide;
    bool mFadingOut = false;
    bool mTracksScreens = false;
};
