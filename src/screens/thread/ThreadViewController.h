#pragma once

#include "forum/model/BBSModel.h"
#include "screens/thread/ReaderPagePool.h"
#include "screens/thread/ReaderWebViewDelegate.h"
#include "screens/thread/SelectLinkDelegate.h"
#include "screens/thread/ThreadPageHtml.h"
#include "screens/thread/ThreadPageParseJob.h"
#include "screens/thread/VTWebDelegate.h"
#include "screens/thread/WBShareItem.h"
#include "uikit/VTProgressKeyViewController.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class BBSContentParser;
class ReaderOptionsPanel;
class ReaderPageMenu;
class ReaderTextMenu;
class ThreadToolBar;
class QLabel;
class QToolButton;
class ReaderWebView;
class VTWebView;

namespace platform {
class ActivityIndicatorView;
class NavigationController;
}

// The screen that reads one thread.
//
// It loads a page document of its own (ThreadPageHtml) into the reader web
// view once, fetches one page of the thread at a time through the screen
// request base, has it parsed by the content parser its parser hook makes,
// writes the header, floors and footer into the document by script, and
// writes the reading position back into the thread item, the favourites and
// the history so that the thread reopens at the page last read.
//
// Taps in the page come back as pseudo-links (ReaderLinkHandler) and web
// view gestures (VTWebDelegate). The actions they lead to outside this
// screen (the poster's page, reply, report, the in-app browser, the picture
// viewer, the options panel, the page menu) are hooks of this class with
// empty bodies that the screens carrying them override.
//
// Main thread only.
class ThreadAdBanner;
class ThreadViewController : public VTProgressKeyViewController,
                             public VTWebDelegate,
                             public ReaderWebViewDelegate,
                             public SelectLinkDelegate
{
    Q_OBJECT
public:
    // What the web view holds.
    enum HtmlType { HtmlNothing = 0, HtmlTemplate = 1, HtmlHelp = 2, HtmlError = 3, HtmlThread = 4 };
    // Full thread; author-only made by filtering; author-only from its own
    // address.
    enum ViewType { ViewAll = 0, ViewAuthorFiltered = 1, ViewAuthorLoaded = 2 };
    // Load begun, request started, page shown, failed.
    enum LoadStatus : quint8 { LoadBegun = 0, LoadStarted = 1, LoadShown = 2, LoadFailed = 3 };

    static constexpr int kBottomBarHeight = 44;
    static constexpr int kSliderTopMargin = 68;
    // Bands of the page that scroll instead of toggling the bar.
    static constexpr int kTapBandWidth = 320;
    static constexpr int kBottomBandHeight = 100;
    static constexpr int kTopBandHeight = 60;

    // The screen a list opens for a thread: this edition's class, with the
    // item set. The caller pushes it.
    static ThreadViewController *create(const BBSItemPtr &item, QObject *parent = nullptr);
    // Has a web view with this edition's template loaded ready for the
    // first thread the user opens (the application calls it once it has
    // launched).
    static void prepareReaderPage();

    explicit ThreadViewController(QObject *parent = nullptr);
    ~ThreadViewController() override;

    BBSItemPtr mBBSItem() const { return mItem; }
    // Keeps the item (nothing for the same one) and clears its main poster.
    void setMBBSItem(const BBSItemPtr &item);

    // --- State ---
    int htmlType() const { return mHtmlType; }
    int viewType() const { return mViewType; }
    int filterCounts() const { return mFilterCounts; }
    int loadingPage() const { return mLoadingPage; }
    quint8 loadStatus() const { return mLoadStatus; }
    bool successLoad() const { return mSuccessLoad; }
    QString currentURL() const { return mCurrentURL; }
    BBSLinkPtr nextLinks() const { return mNextLinks; }
    std::optional<QList<BBSPostPtr>> postList() const { return mPostList; }
    BBSPostPtr poster() const { return mPoster; }
    QString posterName() const { return mPosterName; }
    BBSContentParser *contentParser() const { return mContentParser.get(); }
    bool showToolbar() const { return mShowToolbar; }
    bool isViewThere() const { return mIsViewThere; }
    bool isPushOtherViewController() const { return mIsPushOtherViewController; }
    QPointF touchOnWeb() const { return mTouchOnWeb; }
    QString shouldPushImageURL() const { return mShouldPushImageURL; }
    QString openURL() const { return mOpenURL; }
    QString nativeAdsHtml() const { return mNativeAdsHtml; }
    void setNativeAdsHtml(const QString &html) { mNativeAdsHtml = html; }
    ReaderWebView *webView() const { return mWebView; }
    // The bottom bar and its buttons: exit, first, previous, page choice,
    // next, last, menu.
    QWidget *whiteToolbar() const { return mToolbar; }
    QToolButton *exitPageBtn() const { return mExitPageBtn; }
    QToolButton *firstBtn() const { return mFirstBtn; }
    QToolButton *prevBtn() const { return mPrevBtn; }
    QToolButton *choosePageBtn() const { return mChoosePageBtn; }
    QToolButton *nextPageBtn() const { return mNextPageBtn; }
    QToolButton *lastPageBtn() const { return mLastPageBtn; }
    QToolButton *shareBtn() const { return mShareBtn; }
    // The loading panel while it is shown; its text.
    QWidget *coverView() const { return mCoverView; }
    bool isLoadingPanelShown() const;
    QString indicatorText() const;
    // The dimming over the page (the desktop has no screen brightness).
    QWidget *brightnessView() const { return mBrightnessView; }

    // --- Document hooks ---
    virtual QString templateHtml();
    // The header of a page with nothing loaded yet, and the one the item
    // gives before its first page has come (the blank one without an item).
    QString blankHeaderHtml();
    QString itemHeaderHtml();
    virtual QString templateCss();
    virtual QString commonCss() { return QString(); }
    virtual QString customCss() { return QString(); }
    virtual QString customScript() { return QString(); }
    virtual QString headerHtml(const QString &title, quint64 access, quint64 reply, quint64 currentPage,
                               quint64 totalPage, bool onlyAuthor, bool showOption);
    virtual void updateHeaderSection(const QString &title, quint64 access, quint64 reply, quint64 currentPage,
                                     quint64 totalPage, bool onlyAuthor, bool showOption);
    virtual void updatePostSection(const QString &author, const BBSPostPtr &owner,
                                   const std::optional<QList<BBSPostPtr>> &reviews, bool onlyAuthor);
    virtual void updateFooterSection(int currentPage, int totalPage);
    // 0 header, 1 floors, 2 footer. Post bodies go in their slots of the
    // section (ThreadPageHtml::Section), never in its markup.
    virtual void updateSection(int section, const ThreadPageHtml::Section &content);
    virtual bool enableAuthorButton() { return true; }
    virtual bool canCustomReply() { return true; }
    virtual bool canCustomReport();
    virtual bool isBackListOfAuthor(const QString &name);
    virtual int getFontSize();
    virtual int getLineHeight();
    virtual bool shouldOpenUrl(const QString &url) { return true; }
    virtual bool photoViewShowTitle() { return false; }
    virtual void updateFromImgChanged();
    virtual bool enableShowAuthor() { return true; }
    virtual void showTip1() {}
    virtual void updateAuthorButton();
    virtual bool enableWebAd() { return false; }
    // Whether the banner ad may take the hidden bottom bar's place.
    virtual bool shuldShowAd() const { return true; }

    // --- Parsing hooks ---
    // A blank parser of the class that reads this screen's pages (the base
    // makes the plain content parser). It reads the page's bytes on a worker
    // thread (ThreadPageParseJob); the hooks below run on the main thread
    // once it has, in order, initParser first.
    virtual std::unique_ptr<BBSContentParser> newContentParser();
    virtual void initParser(BBSContentParser *parser) {}
    virtual void willEndParser(BBSContentParser *parser) {}
    virtual void willChangeViewType(int viewType) {}

    // --- Document operations ---
    bool loadTemplatePage();
    void generateLoadingHtml(int page);
    // The header while `page` is on its way.
    void writeLoadingHeader(int page);
    void generateHTML();
    void loadHelpPage();
    void loadErrorPage();
    void updateFromTheme();
    void updateFromBrightness();
    void updateFromFontChanged();
    // The screen and the page take the look of the settings.
    virtual void updateFromNightChanged();
    void updateFromFastScroll();
    void updateFromScreenBrightness();

    // --- Loading and paging ---
    // The template has loaded: the loading panel shows and the thread's
    // page is read (starParse) once the page is in place.
    virtual void startParseBBS();
    void starParse();
    bool parsePage(const QString &address);
    // Takes in what the parser read of the page and saves the position;
    // false, changing nothing, when the page has no floor to show.
    bool initThreadData(const ThreadPageParseJob::Reading &reading);
    void nextPage();
    void prevPage();
    void firstPage();
    void endPage();
    bool goToPage(int page);
    void refreshCurrentPage();
    void forceToEndPage();
    void reSetLoadPage() { mLoadingPage = 1; }
    void close();
    void updateLinkbutton();
    void swithAuthor();
    void viewChangedToIndex(int index);
    void presentInnerThread(const QString &address);

    // --- Loading panel and bottom bar ---
    void showActive();
    void hideActive();
    void showNav();
    void hideNav();
    // The status bar follows the bottom bar.
    void setStatusBarHidden(bool hidden, bool animated) override;
    void updateToolbar();
    // Whether a pop-up sits on the bottom bar (holds its hiding off): the
    // options panel or the page menu.
    virtual bool isShowingAnyPopView();

    // --- Pictures ---
    // The page's pictures (larger than 150 x 100), then `done` with them.
    void generatePothos(std::function<void(const QStringList &photos)> done);
    void presentPhotoBrowserWithCurrentImage(const QString &address);
    void delayPresentPhotoBrowserWithCurrentImage();

    // --- Reader actions ---
    // They live in files of their own: ReaderFloorActions (reply, report,
    // the poster's page), ReaderOptionsPanel (the options panel),
    // ReaderPageMenu (the page menu), ReaderTextMenu (the text menu); the
    // screens they open in other folders are reached through
    // ReaderActionTargets.
    // The page menu (the bottom bar's page button).
    virtual void choosePage();
    void showChoosePageMenu(bool animated);
    void hideChoosePageMenu(bool animated);
    // The older chooser's answer: page index + 1 for a non-negative index.
    void didLinkSelected(int index) override;
    // The options panel (the bottom bar's menu button).
    virtual void sharePage();
    // The options panel's handler: 2 takes the panel away at once, 1 keeps
    // it, 0 slides it away.
    virtual int handleToolEx(ThreadToolBar *panel, int option);
    virtual void showAuthor(const QString &userId);
    virtual void doReply(const QString &postId);
    virtual void doReport(const QString &postId);
    virtual void doMessage(const QString &argument) {}
    virtual void clickNativeAds() {}
    // The thread's page in the in-app browser ("链接无效！" when it makes no
    // address).
    virtual void gotoLocalWebBrowser();
    // The maker's other product in the system's store page.
    virtual void gotoDownloadKelp();
    // Opens an address in the in-app browser, with the desktop agent.
    virtual void webWillRequestURL(const QString &address);
    void webWillRequestURL(const QString &address, const QString &referer, bool userAgentPC);
    // The picture viewer on `photos` (each fetched with `referer`), from
    // `index`.
    virtual void presentPhotoBrowser(const QStringList &photos, int index, const QString &referer);
    // Presents a screen made for the purpose over this one; deletes it when
    // the presentation is refused.
    void presentOwnedScreen(platform::ViewController *screen);
    // Sharing and mail of the thread.
    WBShareItemPtr mThreadShareItem() const { return mShareItem; }
    void postThreadToWeibo();
    // Shares `item` (the last item when null) through the application's
    // share entry.
    void postShareItemToWeibo(const WBShareItemPtr &item = {});
    void gotoForwardEmail(const QString &title, const QString &address, bool isHTML);

    // --- Hooks of the reader actions ---
    virtual bool isSuppertPostThread() { return true; }
    virtual bool haveCustomWebViewMenu() { return true; }
    virtual bool isWeiBoShare() { return true; }
    virtual bool isWordSearch() { return true; }
    virtual bool isHaveGotoLocalWebBrowser() { return true; }
    virtual bool isHaveGotoSetting() { return true; }
    virtual bool insideWebViewUserPCUserAgent() { return true; }
    // The thread's address on the service.
    virtual QString getOriginalUrl() { return currentURL(); }
    // Replies on the service's own reply page instead of the reply form.
    virtual bool haveWebReply() { return false; }
    // A poster of the site's class (the user centre's subject).
    virtual BBSAuthorPtr newAuthor();
    // The reply's starting text for a floor; null for none.
    virtual QString doCustomReply(const BBSPostPtr &floor) { return QString(); }
    // Opens the report form for a floor.
    virtual void doCustomReport(const BBSPostPtr &floor);
    // Told after the thread joined or left the favourites.
    virtual bool customFavoryThread(const BBSItemPtr &item);
    virtual bool removeFavoryThread(const BBSItemPtr &item);
    void setIsPushOtherViewController(bool value) { mIsPushOtherViewController = value; }
    // The navigation controller that wraps a screen this screen presents
    // (the login and settings screens): the themed one here.
    virtual platform::NavigationController *customNavigationController(platform::ViewController *root);
    // Presents `screen` wrapped in customNavigationController(), animated
    // or not: a page sheet on a phone, the navigation controller a form
    // sheet on a tablet.
    void presentSetViewController(platform::ViewController *screen, bool animated);
    ReaderOptionsPanel *optionsPanel();
    ReaderPageMenu *pageMenu();
    ReaderTextMenu *textMenu() const { return mTextMenu; }
    // Closes a screen this screen presented (the browser, the viewer).
    void DidDissModalViewController(platform::ViewController *controller) override;

    // --- Request base hooks ---
    bool isSetRequestAcceptEncodingSDCH() override { return true; }
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() override;
    void requestStarted(HttpRequest *request) override;
    void requestFinished(HttpRequest *request) override;
    void requestFailed(HttpRequest *request) override;
    void setProgress(float progress) override;

    // --- VTWebDelegate ---
    void singleTapOnWeb(ReaderWebView *webView, const QPointF &location) override;
    void doubleTapOnWeb(ReaderWebView *webView, const QPointF &location) override;
    bool pictureMenuOnWeb(ReaderWebView *webView, const QUrl &picture, const QPoint &globalPosition) override;
    void leftSwipeOnWeb(ReaderWebView *webView) override;
    void rightSwipeOnWeb(ReaderWebView *webView) override;
    void pullFromTop(ReaderWebView *webView) override;
    // A press held on a picture: the picture sheet (ReaderPictureSheet).
    void singleTapAndHoldOnWeb(ReaderWebView *webView, const QPointF &location) override;
    void pullFromBottom(ReaderWebView *webView) override {}

    // --- ReaderWebViewDelegate ---
    bool webViewShouldStartLoad(ReaderWebView *webView, const QUrl &url, ReaderNavigationType type) override;
    void webViewDidFinishLoad(ReaderWebView *webView, bool ok) override;

    // --- Life cycle ---
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override { return QColor(Qt::transparent); }
    void updateStatusBarFinished() override;
    void addObservers() override;
    void removeObservers() override;

Q_SIGNALS:
    // A page was parsed and written into the document.
    void pageShown(int page);
    // A load ended in failure.
    void pageFailed();

protected:
    // The web view the screen shows; the base takes the reader page pool's
    // spare when it holds this screen's template, else makes a VTWebView.
    virtual ReaderWebView *createWebView(QWidget *parent);
    // The template document a pooled web view holds for this screen: the
    // page with an empty header, loaded against the thread's site root.
    ReaderPagePool::Template pooledTemplate() const;
    // Whether the layout is the tablet's.
    virtual bool isTabletLayout() const;
    // A new screen of this screen's class for an inner thread link.
    virtual ThreadViewController *newThreadScreen() const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Places the page, the dimming, the bottom bar and the loading panel by
    // the view's size.
    virtual void layoutViews();

private:
    // Keeps what the pooled template is made of (hooks can't be asked
    // once the screen is going).
    void rememberTemplate();
    void buildLoadingPanel(QWidget *parent);
    void buildToolbar(QWidget *parent);
    QToolButton *makeBarButton(QWidget *parent, const QString &image, void (ThreadViewController::*action)());
    void runScript(const QString &script);
    void settingChanged(const QString &key);
    void scheduleUpdate(const QString &key, void (ThreadViewController::*update)());
    // A load that brought nothing to read: the error page with its 刷新
    // link; the header and the page links stay as they were.
    void failLoad();
    // A page read without a floor: the page's "not there" message, with
    // the header and the page links as they were.
    void showMissingPage();
    // The floors' poster lines leave room for a slider at the left edge.
    void updateSliderRoom();
    void pageCurl(bool up);
    void toggleBar();
    void movePage(int delta);
    // A page is on its way: its request runs or its bytes are being read.
    bool isLoadUnderway() const;
    // The page read by the parse job: the screen takes it in and shows it.
    void pageRead(ThreadPageParseJob *job);
    // The first floors of a long page, read ahead of the rest: the screen
    // shows the page so far, and then adds the floors as they come.
    void floorsReadAhead(ThreadPageParseJob *job);
    // Adds floors of the page being read to the list and to the pieces
    // still to be written.
    void addFloorsRead(const QList<BBSPostPtr> &floors);
    void showFilterTip();
    // Drops the page being read, if any (a newer load replaces it).
    void dropPageRead();
    // Writes the next piece of the floors into the page.
    void writePostPiece();
    void cancelPostPieces();
    // A page move's page is on its way.
    bool isPageMoveUnderway() const;
    // A later page exists and no move is underway.
    bool canMoveForward() const;
    // Loads `page` from a paging link of the page shown; false for no link.
    bool loadPageLink(int page, const QString &link);
    void showTipLoaded();
    void askOpenLink(const QString &address);
    // Puts the text menu into the web view while the screen is on show.
    void installTextMenu(bool on);
    QString bundlePage(const QString &name) const;
    int linkCurrentPage() const;
    int linkTotalPage() const;

    BBSItemPtr mItem;
    std::unique_ptr<BBSContentParser> mContentParser;
    // The page being read off the interface thread.
    QPointer<ThreadPageParseJob> mParseJob;
    QPointer<ThreadAdBanner> mAdBanner;
    // The floors still to go into the page, a piece a turn.
    std::unique_ptr<ThreadPageHtml::PostPieces> mPostPieces;
    // The page is shown once its last piece is in.
    bool mShowingPage = false;
    // The page's first floors are shown (and listed) while the job reads
    // the rest.
    bool mFloorsComing = false;
    BBSLinkPtr mNextLinks;
    std::optional<QList<BBSPostPtr>> mPostList;
    BBSPostPtr mPoster;
    QString mPosterName;
    QString mCurrentURL;
    int mLoadingPage = 1;
    quint8 mLoadStatus = LoadBegun;
    bool mSuccessLoad = false;
    int mHtmlType = HtmlNothing;
    int mViewType = ViewAll;
    int mFilterCounts = 0;
    QPointF mTouchOnWeb;
    bool mIsViewThere = false;
    bool mShowToolbar = false;
    bool mIsPushOtherViewController = false;
    bool mInNavBarHide = false;
    int mPreStatusBarStyle = 0;
    bool mArrivedOnce = false;
    // The template asked for and not loaded yet: only its first successful
    // load starts the parse.
    bool mTemplatePending = false;
    // The web view came from the pool with the template loaded, or
    // loading: the template is not loaded again.
    QPointer<VTWebView> mPooledView;
    // The pooled template's styles and scripts and its header, kept for
    // the pool when the screen goes (rememberTemplate()).
    QString mTemplateCss;
    QString mTemplateHeader;
    QString mShouldPushImageURL;
    // Since the last double tap: a picture click's viewer that comes later
    // is the double tap's own.
    QElapsedTimer mSinceDoubleTap;
    QString mOpenURL;
    QString mSaveImageURL;
    QString mNativeAdsHtml;
    // Taps of the page since the last navigation, to tell a tap that hit a
    // link from one that did not.
    quint64 mTapSerial = 0;
    quint64 mNavigationSerial = 0;

    ReaderWebView *mWebView = nullptr;
    // The web view's widget, which its parent may delete before the screen.
    QPointer<QWidget> mWebViewWidget;
    QWidget *mBrightnessView = nullptr;
    QWidget *mCoverView = nullptr;
    QLabel *mLogoView = nullptr;
    platform::ActivityIndicatorView *mActiveView = nullptr;
    QLabel *mIndicatorLabel = nullptr;
    QToolButton *mRefreshButton = nullptr;
    QWidget *mToolbar = nullptr;
    QToolButton *mExitPageBtn = nullptr;
    QToolButton *mFirstBtn = nullptr;
    QToolButton *mPrevBtn = nullptr;
    QToolButton *mChoosePageBtn = nullptr;
    QToolButton *mNextPageBtn = nullptr;
    QToolButton *mLastPageBtn = nullptr;
    QToolButton *mShareBtn = nullptr;
    QMetaObject::Connection mSettingsConnection;
    // The reader actions' drivers, made on first use.
    ReaderOptionsPanel *mOptionsPanel = nullptr;
    ReaderPageMenu *mPageMenu = nullptr;
    ReaderTextMenu *mTextMenu = nullptr;
    WBShareItemPtr mShareItem;
};
