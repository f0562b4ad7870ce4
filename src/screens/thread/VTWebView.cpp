/*
 * Shows a page in the web engine and turns taps, swipes, wheel turns and keys into calls on the
 * host's two delegates. Scripts pass through evaluateJavaScript, which holds them back while a
 * document from loadHTMLString is loading; answers arrive later and are dropped once resetForReuse
 * has run. Wheel turns at either end of the page build up mPull, which pageContentOffset combines
 * with the scroll position, so that the header, the slider and the release check all work from one
 * offset. A timer decides when a pull is let go. The slider strip is updated from the same scroll
 * path and fades out after a delay.
 */
#include "screens/thread/VTWebView.h"

#include "forum/model/Settings.h"
#include "foundation/PropertyList.h"
#include "foundation/Utility.h"
#include "foundation/net/ContentAddress.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Delayed.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "screens/thread/ReaderWebViewDelegate.h"
#include "screens/thread/VTWebDelegate.h"
#include "screens/thread/VTWebPage.h"
#include "uikit/PullRefreshRingView.h"
#include "uikit/VTScrollTarget.h"
#include "uikit/VTWebScrollView.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QLineF>
#include <QMenu>
#include <QShortcut>
#include <QStyleHints>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineSettings>
#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Names the delayed hide that scrollViewDidScroll sets up; resetForReuse and the destructor drop
// it with the view's other delayed calls.
const QString kHideSliderKey = QStringLiteral("VTWebView.hideSlider");

} // namespace

// The page as a scroller the slider can move.
class VTWebView::Scroller : public VTScrollTarget
{
public:
    explicit Scroller(VTWebView *view) : VTScrollTarget(view), mView(view) {}
    // Moves without animation, so the page keeps up with the slider while it is dragged.
    void setContentOffset(const QPointF &offset) override { mView->scrollPageTo(offset, false); }

private:
    VTWebView *mView;
};

VTWebView::VTWebView(QWidget *parent, QWebEngineProfile *profile) : QWebEngineView(parent)
{
    // No profile means a reader page: it takes the shared profile and is locked. A caller that
    // brings its own profile gets an open page.
    mPage = new VTWebPage(profile ? profile : VTWebPage::readerProfile(), this);
    // The reader's pages hold text from the network.
    mPage->setLocked(!profile);
    setPage(mPage);
    mPage->setDecision([this](const QUrl &url, ReaderNavigationType type) {
        return mPageDelegate ? mPageDelegate->webViewShouldStartLoad(this, url, type) : true;
    });
    connect(mPage, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // Queued scripts are started before the host hears of the load, so scripts it sends from
        // webViewDidFinishLoad come after them. A failed load leaves the mark set and the queue
        // waiting for the next successful load.
        if (ok && mDocumentPending) {
            mDocumentPending = false;
            flushScripts();
        }
        if (mPageDelegate)
            mPageDelegate->webViewDidFinishLoad(this, ok);
    });
    connect(mPage, &QWebEnginePage::scrollPositionChanged, this, [this] { scrollViewDidScroll(); });
    // The slider depends on the length of the page as well as on the position, so a page that
    // grows takes the same path as one that scrolls.
    connect(mPage, &QWebEnginePage::contentsSizeChanged, this, [this] { scrollViewDidScroll(); });
    mScroller = new Scroller(this);
    // A wheel has no moment of letting go. Each turn that pulls starts this timer again, and its
    // running out counts as the release.
    mPullRelease.setSingleShot(true);
    mPullRelease.setInterval(kPullReleaseMs);
    connect(&mPullRelease, &QTimer::timeout, this, [this] { scrollViewDidEndDragging(); });
    mSingleTapTimer.setSingleShot(true);
    connect(&mSingleTapTimer, &QTimer::timeout, this, [this] { reportSingleTap(); });
    initWebView();
}

VTWebView::~VTWebView()
{
    // The callbacks are cut first, so that nothing that happens while the page is torn down is
    // reported to the host.
    mVtWebDelegate = nullptr;
    mPageDelegate = nullptr;
    mPage->setDecision({});
    platform::Delayed::cancelAll(this);
    // The page goes before the shared profile can.
    setPage(nullptr);
    delete mPage;
}

QString VTWebView::defaultPullUpText()
{
    return QStringLiteral("松开重新下载文章");
}

QString VTWebView::defaultPullDownText()
{
    return QStringLiteral("下拉重新下载文章");
}

void VTWebView::initWebView()
{
    mDisableWebMenu = true;
    // The two margins have to be set before updateScrollBar(), which places the strip between
    // them.
    mSliderTopValue = 20;
    mSliderBottomValue = 60;
    updateScrollBar();
    // Creates the label and the ring, which the pull tracking uses without a null check, so this
    // has to come before any pull.
    addPullView();
    // Media plays inside the page, and only once the user has started it
    // (VTWebPage keeps PlaybackRequiresUserGesture on).

    // Taps leave the page's own handling alone (links still work); a swipe
    // takes the rest of its touch.
    auto *tap = new platform::TapGestureRecognizer(this, [this](platform::GestureRecognizer *g) {
        handleTap(g->locationInView(this));
    });
    tap->setCancelsTouchesInView(false);
    tap->setShouldRecognizeSimultaneously([](platform::GestureRecognizer *) { return true; });

    if (Utility::isiPhone()) {
        auto *right = new platform::SwipeGestureRecognizer(this, platform::SwipeGestureRecognizer::Direction::Right,
                                                           [this](platform::GestureRecognizer *g) {
                                                               handleSwipe(false, g->startLocationInView(this));
                                                           });
        // A swipe that starts in the strip along the left edge is not begun at all, which leaves
        // that touch free for other use.
        right->setShouldBegin([](QPointF start) { return start.x() > kBackSwipeEdge; });
        right->setShouldRecognizeSimultaneously([](platform::GestureRecognizer *) { return true; });
    }
    auto *left = new platform::SwipeGestureRecognizer(this, platform::SwipeGestureRecognizer::Direction::Left,
                                                      [this](platform::GestureRecognizer *g) {
                                                          handleSwipe(true, g->startLocationInView(this));
                                                      });
    left->setShouldRecognizeSimultaneously([](platform::GestureRecognizer *) { return true; });

    // The desktop's keys for the page's gestures: F5 and Ctrl+R pull to load
    // the page again, Home and End reach its top and its end.
    auto addKey = [this](const QKeySequence &keys, void (VTWebView::*action)()) {
        // A QShortcut works for the whole window by default, so the keys do not need the focus to
        // be in the page.
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    addKey(QKeySequence(Qt::Key_F5), &VTWebView::pullToReload);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_R), &VTWebView::pullToReload);
    addKey(QKeySequence(Qt::Key_Home), &VTWebView::scrollToTop);
    addKey(QKeySequence(Qt::Key_End), &VTWebView::scrollToEnd);
}

void VTWebView::pullToReload()
{
    // Reports the same event as a finished pull, but leaves mPull and the header as they are.
    if (mVtWebDelegate)
        mVtWebDelegate->pullFromTop(this);
}

void VTWebView::addPullView()
{
    // Only the first call builds the header; a later call hides it, places it and colours it
    // again.
    if (!mRefreshHeaderView) {
        mRefreshHeaderView = new QWidget(this);
        // The header lies over the page, so clicks have to go through it.
        mRefreshHeaderView->setAttribute(Qt::WA_TransparentForMouseEvents);
        mRefreshLabel = new platform::Label(mRefreshHeaderView);
        mRefreshLabel->setFont(platform::View::systemFont(14));
        mRefreshLabel->setAlignment(Qt::AlignCenter);
        mRefreshLabel->setText(defaultPullDownText());
        mRing = new PullRefreshRingView(mRefreshHeaderView);
        mRing->setCenter(QPointF(70, 40));
    }
    mRefreshHeaderView->hide();
    placeHeader();
    updatePulldownWithTheme();
}

void VTWebView::placeHeader()
{
    if (!mRefreshHeaderView)
        return;
    // The header sits above the page and comes into view as it is pulled.
    const int pulled = int(std::lround(std::max<qreal>(0, mPull)));
    // With a threshold of 80 and a pull of 30 the top edge is at -50, so the lowest 30 pixels
    // show. A pull up past the end counts as 0 here and keeps the header hidden.
    mRefreshHeaderView->setGeometry(0, pulled - int(kPullThreshold), width(), int(kPullThreshold));
    mRefreshLabel->setGeometry(0, 20, width(), 40);
    mRefreshHeaderView->setVisible(pulled > 0);
    if (pulled > 0)
        mRefreshHeaderView->raise();
}

void VTWebView::updatePulldownWithTheme()
{
    if (!mRefreshLabel)
        return;
    QPalette palette = mRefreshLabel->palette();
    // WindowText is the palette role a label draws its text with.
    palette.setColor(QPalette::WindowText, Settings::defaultSetting()->frontColor());
    mRefreshLabel->setPalette(palette);
}

void VTWebView::setPageBackgroundColor(const QColor &color)
{
    mPageBackground = color;
    mPage->setBackgroundColor(color);
    // The header gets the page's colour, so that the part pulled into view looks like a
    // continuation of the page.
    if (mRefreshHeaderView)
        platform::View::setBackgroundColor(mRefreshHeaderView, color);
}

// ---- Documents and scripts ----

void VTWebView::loadHTMLString(const QString &html, const QUrl &baseURL)
{
    // Set before the load starts: from here until the load succeeds, evaluateJavaScript queues
    // scripts rather than running them in the outgoing document.
    mDocumentPending = true;
    mPage->loadDocument(html, baseURL);
}

void VTWebView::resetForReuse()
{
    // Answers still on their way belong to the old host. A script started at generation 3 finds 4
    // when its result arrives, and runScript drops the answer.
    ++mHostGeneration;
    mVtWebDelegate = nullptr;
    mPageDelegate = nullptr;
    mCustomMenuActions.clear();
    mDisableWebMenu = true;
    // Scripts the old host queued for its document must not run in the next host's page.
    mPendingScripts.clear();
    mPage->clearUserInput();
    platform::Delayed::cancelAll(this);
    // A tap still waiting for its second half, or a pull not yet released, would otherwise be
    // reported to the next host.
    mSingleTapTimer.stop();
    mPullRelease.stop();
    mIsDragging = false;
    mPull = 0;
    placeHeader();
    stopScrolling();
    mSliderTopValue = 20;
    mSliderBottomValue = 60;
    // clear() leaves a null string, which scrollViewDidScroll takes as the sign to use the default
    // text.
    mPullUpTextValue.clear();
    mPullDownTextValue.clear();
    // The old host may have kept the mouse off the page while a pop-up of
    // its own was up; the next host's page takes clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void VTWebView::stopLoading()
{
    mPage->triggerAction(QWebEnginePage::Stop);
}

void VTWebView::evaluateJavaScript(const QString &script, ScriptAnswer answer)
{
    // Each script is queued together with its answer, so that flushScripts can run them in the
    // order they were asked for.
    if (mDocumentPending) {
        mPendingScripts.append({script, answer});
        return;
    }
    runScript(script, answer);
}

void VTWebView::runScript(const QString &script, const ScriptAnswer &answer)
{
    if (!answer) {
        mPage->runJavaScript(script);
        return;
    }
    // The result arrives asynchronously, when the view may be deleted or serve another host. The
    // guard covers the first case and has to be tested before the generation is read through it.
    QPointer<VTWebView> guard(this);
    const quint64 generation = mHostGeneration;
    mPage->runJavaScript(script, [guard, generation, answer](const QVariant &result) {
        if (guard && guard->mHostGeneration == generation)
            answer(result);
    });
}

void VTWebView::flushScripts()
{
    // The queue is emptied before the first script runs, so the list being walked cannot change
    // during the loop.
    const QList<QPair<QString, ScriptAnswer>> scripts = std::exchange(mPendingScripts, {});
    for (const auto &[script, answer] : scripts)
        runScript(script, answer);
}

QString VTWebView::getCurrentHtmlSelectedString() const
{
    const QString text = mPage->selectedText();
    // No selection gives a null string, so a caller can test with isNull() as well as isEmpty().
    return text.isEmpty() ? QString() : text;
}

void VTWebView::getCurrentHtmlDocumentTitle(std::function<void(const QString &)> answer)
{
    evaluateJavaScript(QStringLiteral("document.title"),
                       [answer](const QVariant &v) { answer(v.isValid() ? v.toString() : QString()); });
}

void VTWebView::getCurrentHtmlDocument(std::function<void(const QString &)> answer)
{
    // The last child of a document is normally its html element, so the doctype in front of it is
    // left out. A result without a value becomes a null string.
    evaluateJavaScript(QStringLiteral("document.lastChild.outerHTML"),
                       [answer](const QVariant &v) { answer(v.isValid() ? v.toString() : QString()); });
}

void VTWebView::windowSize(std::function<void(const QSize &)> answer)
{
    evaluateJavaScript(QStringLiteral("JSON.stringify([window.innerWidth,window.innerHeight])"),
                       [answer](const QVariant &v) {
                           // A result such as [800,600] loses its brackets and is split at the
                           // comma into 800 and 600. A missing part reads as 0, so a script
                           // without a result gives 0 by 0.
                           const QStringList parts = v.toString().remove(QLatin1Char('[')).remove(QLatin1Char(']')).split(QLatin1Char(','));
                           answer(QSize(parts.value(0).toInt(), parts.value(1).toInt()));
                       });
}

void VTWebView::scrollOffset(std::function<void(const QPoint &)> answer)
{
    evaluateJavaScript(QStringLiteral("JSON.stringify([window.pageXOffset,window.pageYOffset])"),
                       [answer](const QVariant &v) {
                           // Scroll offsets can be fractional, and toInt() would turn 120.5 into
                           // 0. Reading a double and cutting it off gives 120.
                           const QStringList parts = v.toString().remove(QLatin1Char('[')).remove(QLatin1Char(']')).split(QLatin1Char(','));
                           answer(QPoint(int(parts.value(0).toDouble()), int(parts.value(1).toDouble())));
                       });
}

void VTWebView::contentSize(std::function<void(const QSize &)> answer)
{
    evaluateJavaScript(
        QStringLiteral("JSON.stringify([document.documentElement.scrollWidth,document.documentElement.scrollHeight])"),
        [answer](const QVariant &v) {
            // Both sizes are whole numbers in the DOM, so toInt() is enough here.
            const QStringList parts = v.toString().remove(QLatin1Char('[')).remove(QLatin1Char(']')).split(QLatin1Char(','));
            answer(QSize(parts.value(0).toInt(), parts.value(1).toInt()));
        });
}

QImage VTWebView::unArchive(const QByteArray &data)
{
    // Empty data, data that does not parse and a root that is not a dictionary all give a null
    // image.
    if (data.isEmpty())
        return QImage();
    const std::optional<QVariant> root = PropertyList::parse(data);
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return QImage();
    // Accepts a dictionary only if it has both the type and the data and the type is exactly
    // image/jpeg. Bytes that do not decode also give a null image, so the search below goes on.
    auto imageOf = [](const QVariant &value) -> QImage {
        if (value.metaType().id() != QMetaType::QVariantMap)
            return QImage();
        const QVariantMap resource = value.toMap();
        if (!resource.contains(QStringLiteral("WebResourceMIMEType")) ||
            !resource.contains(QStringLiteral("WebResourceData")))
            return QImage();
        if (resource.value(QStringLiteral("WebResourceMIMEType")).toString() != QLatin1String("image/jpeg"))
            return QImage();
        return QImage::fromData(resource.value(QStringLiteral("WebResourceData")).toByteArray());
    };
    const QVariantMap map = root->toMap();
    // The map is walked in key order and the first picture that decodes wins. Strings are skipped,
    // lists are searched one level deep, and other values are tried as a resource themselves.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QVariant &value = it.value();
        if (value.metaType().id() == QMetaType::QString)
            continue;
        if (value.metaType().id() == QMetaType::QVariantList) {
            for (const QVariant &element : value.toList()) {
                const QImage image = imageOf(element);
                if (!image.isNull())
                    return image;
            }
            continue;
        }
        const QImage image = imageOf(value);
        if (!image.isNull())
            return image;
    }
    return QImage();
}

void VTWebView::getCurrentHtmlSelectedImage(std::function<void(const QImage &)> answer)
{
    // Passing true to containsNode counts images that are only partly selected. The first match in
    // document order wins, and src gives its address already resolved against the page.
    const QString script = QStringLiteral(
        "(function(){var s=window.getSelection();if(!s||s.rangeCount<1)return '';"
        "var imgs=document.getElementsByTagName('img');for(var i=0;i<imgs.length;i++){"
        "if(s.containsNode(imgs[i],true))return imgs[i].src;}return '';})()");
    // Taken now rather than in the answer, because the page may have moved on by the time the
    // script's result arrives.
    const QUrl referer = mPage->url();
    evaluateJavaScript(script, [this, answer, referer](const QVariant &v) {
        const QUrl url(v.toString());
        // The address comes from the page's content, so it is checked before a request is made; a
        // refused one is answered with a null image.
        if (!ContentAddress::mayFetch(url)) {
            answer(QImage());
            return;
        }
        auto *request = new HttpRequest(url, this);
        request->setPublicOnly(true);
        request->setTimeOutSeconds(60);
        // A page whose own address is not http or https sends no referer.
        if (referer.scheme().startsWith(QLatin1String("http")))
            request->requestHeaders().setValue("Referer", referer.toString(QUrl::FullyEncoded).toUtf8());
        auto done = [answer](HttpRequest *r) {
            const QByteArray bytes = r->responseData();
            // Only JPEG pictures are recognised, as a web archive of the
            // selection would carry them.
            const bool jpeg = bytes.size() > 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8;
            answer(jpeg ? QImage::fromData(bytes, "JPEG") : QImage());
            // The request is still emitting its signal here, so it can only be deleted later.
            r->deleteLater();
        };
        connect(request, &HttpRequest::finished, this, done);
        connect(request, &HttpRequest::failed, this, [answer](HttpRequest *r) {
            answer(QImage());
            r->deleteLater();
        });
        request->startAsynchronous();
    });
}

// ---- Scrolling ----

QPointF VTWebView::pageContentOffset() const
{
    // A pull down at the top is a negative offset, a pull up past the end an
    // offset beyond the end.
    const QPointF position = mPage->scrollPosition();
    // At the top with mPull at 30 this gives -30; at position 1200 with mPull at -30 it gives
    // 1230.
    return QPointF(position.x(), position.y() - mPull);
}

QSizeF VTWebView::pageContentSize() const
{
    return mPage->contentsSize();
}

void VTWebView::scrollPageTo(const QPointF &offset, bool animated)
{
    const QString behavior = animated ? QStringLiteral("smooth") : QStringLiteral("auto");
    // Goes straight to the page and not through evaluateJavaScript, so a scroll asked for during a
    // load is not queued. The fixed format writes plain decimals with a point whatever the locale.
    mPage->runJavaScript(QStringLiteral("window.scrollTo({left:%1,top:%2,behavior:'%3'});")
                             .arg(offset.x(), 0, 'f', 2)
                             .arg(offset.y(), 0, 'f', 2)
                             .arg(behavior));
}

void VTWebView::scrollByPage()
{
    const qreal y = mPage->scrollPosition().y();
    const qreal h = height();
    // The step is shorter than the view by the slider's bottom margin, so some of the text just
    // read stays in sight: 800 - 60 = 740.
    const qreal step = h - mSliderBottomValue;
    const qreal content = mPage->contentsSize().height();
    qreal target = y + step;
    // Near the end the target becomes the last full view. With a view of 800, a step of 740 and
    // 3000 of content, y 1000 goes to 1740, while y 1600 would give 2340, which is not below 2260,
    // and so goes to 2200. A page only 500 high gives -300, which the clamp turns into 0.
    if (!(target < content - step))
        target = content - h;
    // Never past the end, never above the top.
    target = std::max<qreal>(0, std::min(target, content - h));
    scrollPageTo(QPointF(mPage->scrollPosition().x(), target), true);
}

void VTWebView::scrollToTop()
{
    scrollPageTo(QPointF(0, 0), true);
}

void VTWebView::scrollToEnd()
{
    // The page stops the scroll at its end.
    scrollPageTo(QPointF(0, std::max<qreal>(0, mPage->contentsSize().height())), true);
}

// ---- Slider ----

void VTWebView::updateScrollBar()
{
    // The setting chooses the scroller: 0 puts the strip at the left, 1 at the right, and anything
    // above 1 removes it in favour of the engine's scroll bars.
    const int side = Settings::defaultSetting()->webSliderLeft();
    mSliderSide = side;
    if (side > 1) {
        mPage->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, true);
        if (mWebScrollView) {
            // deleteLater() acts only back in the event loop, so the strip is hidden at once. The
            // cleared pointer tells the other methods that there is none.
            mWebScrollView->hide();
            mWebScrollView->deleteLater();
            mWebScrollView = nullptr;
        }
        return;
    }
    mPage->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    if (!mWebScrollView) {
        mWebScrollView = new VTWebScrollView(this);
        // hideSlider fades the strip through this effect, and scrollViewDidScroll sets it back to
        // full opacity.
        mWebScrollView->setGraphicsEffect(new QGraphicsOpacityEffect(mWebScrollView));
        mWebScrollView->hide();
    }
    placeSlider();
    mWebScrollView->setMSliderPositon(side == 0 ? 0 : 1);
}

void VTWebView::placeSlider()
{
    if (!mWebScrollView)
        return;
    // With the default margins a view 800 high leaves 800 - 20 - 60 = 720 for the strip. A view
    // lower than the two margins together gets 0 and not a negative height.
    const qreal h = std::max<qreal>(0, height() - mSliderTopValue - mSliderBottomValue);
    const qreal x = mSliderSide == 0 ? 0 : width() - kSliderStripWidth;
    mWebScrollView->setGeometry(QRectF(x, mSliderTopValue, kSliderStripWidth, h).toRect());
    mWebScrollView->setOriginalHeight(height());
}

void VTWebView::updateDisplaySlider()
{
    if (mWebScrollView && mWebScrollView->isVisible())
        mWebScrollView->updateDisplaySlider();
}

void VTWebView::updateScrollBarDataSource()
{
    if (!mWebScrollView)
        return;
    QPointer<VTWebView> guard(this);
    // Size and offset come from two scripts, one after the other, and the strip is filled only
    // when both are known. It is tested again in each answer, because updateScrollBar may have
    // removed it in between.
    contentSize([this, guard](const QSize &size) {
        if (!guard || !mWebScrollView)
            return;
        scrollOffset([this, guard, size](const QPoint &offset) {
            if (!guard || !mWebScrollView)
                return;
            mWebScrollView->setScrollView(mScroller);
            mWebScrollView->setContentSize(QSizeF(size));
            mWebScrollView->setContentOffset(QPointF(offset));
            mWebScrollView->calcNeedShowSlider();
        });
    });
}

void VTWebView::stopScrolling()
{
    // Hides the strip at once, without the fade of hideSlider.
    if (mWebScrollView)
        mWebScrollView->hide();
}

void VTWebView::hideSlider()
{
    if (!mWebScrollView || !mWebScrollView->isVisible())
        return;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(mWebScrollView->graphicsEffect());
    // The fade starts from the present opacity, so a strip that is already half faded does not
    // flash back to full.
    const qreal from = effect ? effect->opacity() : 1.0;
    // The strip can be deleted while the fade runs, when updateScrollBar changes over to the
    // engine's bars, so both callbacks test this pointer.
    QPointer<VTWebScrollView> slider = mWebScrollView;
    platform::ViewAnimation::animate(
        slider, kSliderFadeSeconds,
        [slider, from](qreal p) {
            if (auto *e = slider ? qobject_cast<QGraphicsOpacityEffect *>(slider->graphicsEffect()) : nullptr)
                e->setOpacity(platform::ViewAnimation::interpolate(from, 0, p));
        },
        [slider] {
            if (slider)
                slider->hide();
        });
}

void VTWebView::setDragProgress(qreal progress)
{
    // The comparison alone would let NaN through, since any comparison with NaN is false.
    if (std::isnan(progress) || progress < 0)
        return;
    mRing->setDragProgress(std::min<qreal>(1, progress));
}

// ---- Pull and scroll tracking ----

void VTWebView::scrollViewWillBeginDragging()
{
    mIsDragging = true;
}

void VTWebView::setPullDistance(qreal distance)
{
    mPull = distance;
    placeHeader();
    // A pull does not move the page, so the engine sends no scroll signal for it; the tracking has
    // to be called by hand.
    scrollViewDidScroll();
}

void VTWebView::scrollViewDidScroll()
{
    const QPointF offset = pageContentOffset();
    if (mIsDragging && offset.y() < 0) {
        // Both numbers are negative during a pull down, so an offset of -40 with a threshold of 80
        // gives 0.5. setDragProgress limits longer pulls to 1.
        setDragProgress(offset.y() / -kPullThreshold);
        // Only a null text falls back to the default; a text the host set to an empty string is
        // shown empty.
        if (offset.y() < -kPullThreshold)
            mRefreshLabel->setText(mPullUpTextValue.isNull() ? defaultPullUpText() : mPullUpTextValue);
        else
            mRefreshLabel->setText(mPullDownTextValue.isNull() ? defaultPullDownText() : mPullDownTextValue);
    }
    if (mWebScrollView) {
        mWebScrollView->setScrollView(mScroller);
        mWebScrollView->setContentSize(pageContentSize());
        mWebScrollView->setContentOffset(offset);
        if (mWebScrollView->calcNeedShowSlider()) {
            if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(mWebScrollView->graphicsEffect())) {
                // A fade may be under way. It is ended before the opacity goes back to 1, and
                // visibility is tested after that, because the last step of the fade hides the
                // strip.
                platform::ViewAnimation::finishAll(mWebScrollView);
                effect->setOpacity(1.0);
            }
            if (!mWebScrollView->isVisible()) {
                mWebScrollView->show();
                mWebScrollView->raise();
                mWebScrollView->updateDisplaySlider();
            }
        }
    }
    // Asked for on each scroll, even with no strip showing; hideSlider returns at once in that
    // case.
    platform::Delayed::after(this, kHideSliderKey, kSliderHideDelayMs, [this] { hideSlider(); });
}

void VTWebView::scrollViewDidEndDragging()
{
    mIsDragging = false;
    // Has to be read before mPull is cleared, since pageContentOffset() subtracts mPull and the
    // pull would be lost from y.
    const qreal y = pageContentOffset().y();
    const qreal content = pageContentSize().height();
    const qreal scroller = height();
    // The pull lets go in any case.
    mPull = 0;
    placeHeader();
    // With a threshold of 80, a pull of 80 at the top gives y -80 and reports the top. On a page
    // of 2000 in a view of 800, a pull of 90 past the end gives 1290, which is more than 1280, and
    // reports the end. The pull is already cleared, so a host that loads or resets the view from
    // this call finds none under way.
    if (y <= -kPullThreshold) {
        if (mVtWebDelegate)
            mVtWebDelegate->pullFromTop(this);
    } else if (y > content - scroller + kPullThreshold) {
        if (mVtWebDelegate)
            mVtWebDelegate->pullFromBottom(this);
    }
}

bool VTWebView::wheelPull(QWheelEvent *event)
{
    // Qt reports 120 units for one notch of a common wheel; finer devices send parts of it, such
    // as 30 for a quarter. A purely sideways turn gives 0 and is no pull.
    const qreal notches = qreal(event->angleDelta().y()) / 120.0;
    if (notches == 0)
        return false;
    const qreal y = mPage->scrollPosition().y();
    // The furthest the page can scroll. It is 0 for a page that fits the view, and such a page
    // starts no pull at its end.
    const qreal maxY = std::max<qreal>(0, mPage->contentsSize().height() - height());
    const qreal delta = notches * kPullPerNotch;
    // Up past the top pulls down; down past the end pulls up.
    const bool atTop = y <= 0.5;
    // Half a pixel of slack lets a fractional scroll position still count as the end; the test for
    // the top has the same.
    const bool atEnd = y >= maxY - 0.5;
    // A pull under way stays in its branch whichever way the wheel turns. Turning back shrinks it
    // and stops at 0, so a single turn cannot jump from a pull down to a pull up.
    if ((mPull > 0) || (atTop && delta > 0)) {
        if (!mIsDragging)
            scrollViewWillBeginDragging();
        setPullDistance(std::max<qreal>(0, mPull + delta));
    } else if ((mPull < 0) || (atEnd && delta < 0 && maxY > 0)) {
        if (!mIsDragging)
            scrollViewWillBeginDragging();
        setPullDistance(std::min<qreal>(0, mPull + delta));
    } else {
        return false;
    }
    mPullRelease.start();
    return true;
}

// ---- Gestures ----

void VTWebView::handleTap(const QPointF &location)
{
    // Taps on the visible slider belong to the slider and are not reported as taps on the page.
    if (mWebScrollView && mWebScrollView->isVisible() && mWebScrollView->geometry().contains(location.toPoint()))
        return;
    const int interval = QApplication::styleHints()->mouseDoubleClickInterval();
    // A second tap counts as double only while the first is still waiting, within the interval and
    // close to it. With an interval of 400 ms, a tap 250 ms after the first stops the timer, so
    // the single tap is not reported.
    if (mSingleTapTimer.isActive() && mLastTap.isValid() && mLastTap.elapsed() <= interval &&
        QLineF(mPendingTap, location).length() <= kDoubleTapSlop) {
        mSingleTapTimer.stop();
        // The pair is used up, so a quick third tap starts a new single tap.
        mLastTap.invalidate();
        if (mVtWebDelegate)
            mVtWebDelegate->doubleTapOnWeb(this, location);
        return;
    }
    // A second tap too far from the first also ends up here: it replaces the waiting tap and
    // starts the interval again, and the first is not reported.
    mPendingTap = location;
    mLastTap.start();
    mSingleTapTimer.start(interval);
}

void VTWebView::reportSingleTap()
{
    if (mVtWebDelegate)
        mVtWebDelegate->singleTapOnWeb(this, mPendingTap);
}

void VTWebView::handleSwipe(bool left, const QPointF &start)
{
    if (!mVtWebDelegate)
        return;
    if (left) {
        // The right swipe below tests the device and the edge again, so the rule holds here
        // without relying on how the recognizer was set up.
        mVtWebDelegate->leftSwipeOnWeb(this);
    } else if (Utility::isiPhone() && start.x() > kBackSwipeEdge) {
        mVtWebDelegate->rightSwipeOnWeb(this);
    }
}

// ---- Qt events ----

void VTWebView::resizeEvent(QResizeEvent *event)
{
    QWebEngineView::resizeEvent(event);
    // The strip and the header are in no layout, so they have to be placed again for each new
    // size.
    placeSlider();
    placeHeader();
}

bool VTWebView::event(QEvent *event)
{
    // At ChildAdded the child may not be fully constructed, and its class cannot yet be told.
    // ChildPolished comes later, when the casts and inherits() give the real type.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
        // The engine draws the page in a child widget of its own; the wheel
        // turns there.
        auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
        // The view's own overlays are children too and must not be taken for the engine's widget.
        if (child && child != mWebScrollView && child != mRefreshHeaderView && child != mFilteredChild) {
            if (child == focusProxy() || child->inherits("QQuickWidget")) {
                // When the engine brings a new widget, the filter moves over to it, so that only
                // one child is watched.
                if (mFilteredChild)
                    mFilteredChild->removeEventFilter(this);
                mFilteredChild = child;
                child->installEventFilter(this);
            }
        }
    }
    return QWebEngineView::event(event);
}

bool VTWebView::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse, wheel and key events go to the engine's child widget and not to the view, so they are
    // caught here.
    if (watched == mFilteredChild) {
        switch (event->type()) {
        case QEvent::Wheel:
            wheelPull(static_cast<QWheelEvent *>(event));
            break;
        // What lets a followed link through (see VTWebPage).
        case QEvent::MouseButtonRelease:
            // The filter runs before the engine sees the release, so the input is already noted
            // when the click leads to a navigation.
            mPage->noteUserInput();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Only keys that can activate a focused link or button count as input; typing or
            // moving with the arrows does not let a link through.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
                mPage->noteUserInput();
            break;
        }
        default:
            break;
        }
    }
    return QWebEngineView::eventFilter(watched, event);
}

bool VTWebView::canPerformAction(QWebEnginePage::WebAction action) const
{
    switch (action) {
    // The page is a document of the reader's own: going back, reloading it
    // or opening it elsewhere would lose its sections.
    case QWebEnginePage::Back:
    case QWebEnginePage::Forward:
    case QWebEnginePage::Reload:
    case QWebEnginePage::ReloadAndBypassCache:
    case QWebEnginePage::ViewSource:
    case QWebEnginePage::SavePage:
    case QWebEnginePage::OpenLinkInThisWindow:
    case QWebEnginePage::OpenLinkInNewWindow:
    case QWebEnginePage::OpenLinkInNewTab:
    case QWebEnginePage::OpenLinkInNewBackgroundTab:
    case QWebEnginePage::InspectElement:
        return false;
    default:
        break;
    }
    // With the web menu disabled, the copy, paste and select actions go as well. Others, such as
    // copying a link's address, are still allowed.
    if (!mDisableWebMenu)
        return true;
    switch (action) {
    case QWebEnginePage::Copy:
    case QWebEnginePage::Cut:
    case QWebEnginePage::Paste:
    case QWebEnginePage::PasteAndMatchStyle:
    case QWebEnginePage::SelectAll:
    case QWebEnginePage::Unselect:
        return false;
    default:
        return true;
    }
}

void VTWebView::contextMenuEvent(QContextMenuEvent *event)
{
    // A picture is offered to the host first; the standard menu follows only if the host shows
    // none of its own.
    const QWebEngineContextMenuRequest *request = lastContextMenuRequest();
    if (request && request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage && mVtWebDelegate &&
        mVtWebDelegate->pictureMenuOnWeb(this, request->mediaUrl(), event->globalPos()))
        return;
    // The standard menu is made only as a source of actions. Those that pass the filter go into a
    // menu of the view's own.
    QMenu *standard = createStandardContextMenu();
    QMenu menu(this);
    for (QAction *action : standard->actions()) {
        bool allowed = true;
        // An action does not say which web action it stands for, so it is compared with the page's
        // own action for each value. One that matches none is kept.
        for (int a = QWebEnginePage::Back; a < QWebEnginePage::WebActionCount; ++a) {
            if (mPage->action(QWebEnginePage::WebAction(a)) == action &&
                !canPerformAction(QWebEnginePage::WebAction(a))) {
                allowed = false;
                break;
            }
        }
        // Separators are dropped, since the filter could leave them at the edges or side by side.
        if (allowed && !action->isSeparator())
            menu.addAction(action);
    }
    if (!mCustomMenuActions.isEmpty()) {
        // With no standard action left, the host's actions need no separator above them.
        if (!menu.isEmpty())
            menu.addSeparator();
        menu.addActions(mCustomMenuActions);
    }
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
    // The standard menu can own some of the actions shown, so it is deleted only after exec() has
    // returned.
    delete standard;
}
