/*
 * Overlays a host widget with a captcha panel and runs one request at a time, either for a new
 * code or for submitting the answer. Both kinds go through startRequest, which asks the delegate
 * for a request, connects its signals back to the view and makes it the current one.
 * requestFinished and requestFailed ignore a request that is no longer current, let the delegate
 * judge or hear of the result, and record the outcome in the shared flags. The usual order is
 * create, showInHost, then removeFromHost, which also schedules the deletion.
 */
#include "forum/ui/VTAscView.h"

#include "forum/session/VTAscViewHandleDelegate.h"
#include "foundation/AtomicFile.h"
#include "foundation/NSStringFilter.h"
#include "foundation/Utility.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Delayed.h"
#include "platform/ui/Label.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Held in a function-local static, so it is built on first use and can be set before other statics
// exist.
VTAscView::HostProvider &hostProvider()
{
    static VTAscView::HostProvider provider;
    return provider;
}

// An upper bound: layoutPanel narrows the panel when the view is less than 320 wide.
constexpr int kPanelWidth = 300;
const QString kGetting = QStringLiteral("获取验证信息。。。。。。");

} // namespace

VTAscView::VTAscView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VTAscView"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#VTAscView { background: rgba(0, 0, 0, 90); }"
                                 "#VTAscPanel { background: white; border-radius: 8px;"
                                 " border: 2px solid rgb(230, 230, 230); }"));

    mPanel = new QFrame(this);
    mPanel->setObjectName(QStringLiteral("VTAscPanel"));
    auto *column = new QVBoxLayout(mPanel);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    auto *title = new platform::Label(QStringLiteral("请输入验证码"), mPanel);
    column->addWidget(title);

    auto *imageRow = new QHBoxLayout;
    mImage = new platform::Label(mPanel);
    mImage->setObjectName(QStringLiteral("VTAscImage"));
    mImage->setMinimumSize(120, 40);
    mImage->setAlignment(Qt::AlignCenter);
    imageRow->addWidget(mImage, 1);
    mRefreshButton = new QPushButton(QStringLiteral("换一张"), mPanel);
    imageRow->addWidget(mRefreshButton);
    column->addLayout(imageRow);

    mField = new QLineEdit(mPanel);
    mField->setPlaceholderText(QStringLiteral("验证码"));
    column->addWidget(mField);

    mStateLine = new platform::Label(mPanel);
    mStateLine->setWordWrap(true);
    column->addWidget(mStateLine);

    auto *buttons = new QHBoxLayout;
    mCancelButton = new QPushButton(QStringLiteral("取消"), mPanel);
    mSubmitButton = new QPushButton(QStringLiteral("确定"), mPanel);
    mSubmitButton->setDefault(true);
    buttons->addWidget(mCancelButton);
    buttons->addWidget(mSubmitButton);
    column->addLayout(buttons);

    connect(mRefreshButton, &QPushButton::clicked, this, &VTAscView::refrush);
    connect(mSubmitButton, &QPushButton::clicked, this, &VTAscView::submit);
    connect(mCancelButton, &QPushButton::clicked, this, &VTAscView::cancel);
    connect(mField, &QLineEdit::returnPressed, this, &VTAscView::submit);

    mAutoRefresh.setSingleShot(false);
    connect(&mAutoRefresh, &QTimer::timeout, this, &VTAscView::autoRefrushCode);
}

// The flags are shared through state(), so whoever still holds them reads isCancel as true after
// the view is gone. The filter must come off the host, which can outlive the view.
VTAscView::~VTAscView()
{
    if (!isCancel())
        cancel();
    mDelegate = nullptr;
    mVerityCookies.clear();
    mFlags->isCancel = true;
    releaseRequest();
    if (mHost)
        mHost->removeEventFilter(this);
}

// The view has no parent yet, so it belongs to the caller until showInHost hands it to a host.
VTAscView *VTAscView::create()
{
    auto *view = new VTAscView;
    view->InitSize();
    return view;
}

void VTAscView::installAsVerifyPanel()
{
    VTAscViewInterface::setFactory([]() -> VTAscViewInterface * { return create(); });
}

void VTAscView::setHostProvider(HostProvider provider)
{
    hostProvider() = std::move(provider);
}

// A provider that is set has the last word: its null result is returned as it is, without trying
// the windows below.
QWidget *VTAscView::hostView()
{
    if (hostProvider())
        return hostProvider()();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // A panel not yet in a host is itself a top-level widget, so panels are skipped lest one
        // be chosen as the host of another.
        if (widget->isVisible() && !qobject_cast<VTAscView *>(widget))
            return widget;
    }
    return nullptr;
}

// --- layout ---

void VTAscView::InitSize()
{
    if (QScreen *screen = QApplication::primaryScreen())
        setGeometry(QRect(QPoint(0, 0), screen->size()));
    if (!Utility::isiPad())
        InitIPhonePanelRect();
    hideGradientBackground(mImage);
}

// Moves the panel without changing its size; the next resize sets the whole geometry again in
// layoutPanel.
void VTAscView::InitIPhonePanelRect()
{
    QRect frame = mPanel->geometry();
    frame.moveTop(kPanelTop);
    mPanel->setGeometry(frame);
}

void VTAscView::hideGradientBackground(QWidget *view)
{
    if (!view)
        return;
    // findChildren looks at descendants only, so a label passed as the view itself stays visible.
    for (QLabel *label : view->findChildren<QLabel *>()) {
        if (!label->pixmap().isNull())
            label->hide();
    }
}

void VTAscView::layoutPanel()
{
    // Leaves at least 10 on either side while the view is narrow: a view 280 wide gives min(300,
    // 260) = 260 at x = 10, one 400 wide gives 300 at x = 50.
    const int width = qMin(kPanelWidth, qMax(0, this->width() - 20));
    const int height = mPanel->sizeHint().height();
    // Centred on a tablet, but never above the top edge: a panel 200 high in a view 768 high
    // starts at 284. Elsewhere the top is fixed.
    const int top = Utility::isiPad() ? qMax(0, (this->height() - height) / 2) : kPanelTop;
    mPanel->setGeometry((this->width() - width) / 2, top, width, height);
}

void VTAscView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPanel();
}

bool VTAscView::eventFilter(QObject *watched, QEvent *event)
{
    // Follows the host's size. setGeometry leads to resizeEvent and so to a new panel layout, and
    // the event still reaches the host because it is not consumed here.
    if (watched == mHost && event->type() == QEvent::Resize)
        setGeometry(mHost->rect());
    return QWidget::eventFilter(watched, event);
}

// Returns false with nothing changed when there is no host to cover.
bool VTAscView::showInHost()
{
    QWidget *host = hostView();
    if (!host)
        return false;
    mHost = host;
    setParent(host);
    QRect frame = host->rect();
    // The small phones of old had the status bar inside the window.
    if (Utility::isiPhone() && (Utility::isNormalIPhoneDevice() || Utility::isRetainDevice()))
        frame.translate(0, -20);
    setGeometry(frame);
    host->installEventFilter(this);
    // setParent hides a widget, so it has to be shown again, and raise puts it above the host's
    // other children.
    show();
    raise();
    mField->setFocus();
    return true;
}

bool VTAscView::isShownInHost() const
{
    return mHost && parentWidget() == mHost && !isHidden();
}

void VTAscView::removeFromHost()
{
    // Dropped at once because deleteLater leaves the view alive until the event loop runs; a reply
    // arriving in between then reaches no delegate.
    mDelegate = nullptr;
    mInitCodeText = QString();
    mField->clearFocus();
    if (mHost)
        mHost->removeEventFilter(this);
    hide();
    deleteLater();
}

// --- the answer ---

QString VTAscView::userInputMessage() const
{
    const QString text = mField->text();
    if (text.isEmpty())
        return QString();
    return NSStringFilter::filterControlString(text);
}

// Decodes before writing, so bytes that are no image never replace the saved file. The picture
// appears only if the write succeeds too, and the file receives the bytes as they came, not a new
// encoding.
bool VTAscView::loadVerityImageData(const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    QImage image;
    if (!image.loadFromData(data))
        return false;
    if (!AtomicFile::write(Utility::appDocumentsFile(QStringLiteral("verityimage.png")), data))
        return false;
    const QPixmap pixmap = QPixmap::fromImage(image);
    // The box is the larger of label and image in each direction, so small pictures grow and none
    // shrinks: 60x20 in a 120x40 label becomes 120x40, while 200x30 in a 150x40 label keeps its
    // size.
    mImage->setPixmap(pixmap.scaled(mImage->size().expandedTo(image.size()), Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation));
    mImage->show();
    return true;
}

void VTAscView::loadVerityXMLString(const QString &text)
{
    mImage->setPixmap(QPixmap());
    mImage->setText(text);
}

void VTAscView::setStateText(const QString &text)
{
    // Widgets may be touched on their own thread only. From another thread the text is copied into
    // a queued call bound to the label, which Qt drops if the label is destroyed first.
    if (QThread::currentThread() == thread())
        mStateLine->setText(text);
    else
        QMetaObject::invokeMethod(mStateLine, [label = mStateLine, text] { label->setText(text); }, Qt::QueuedConnection);
}

QString VTAscView::stateText() const
{
    return mStateLine->text();
}

// --- requests ---

bool VTAscView::isDownloading() const
{
    return mRequest && mRequest->isExecuting();
}

HttpRequest *VTAscView::startHttpRequestEvent(int kind)
{
    return mDelegate ? mDelegate->VTAscViewStartHttpRequestEvent(this, kind) : nullptr;
}

// Without a delegate the answer counts as refused, as it does for a submitted code.
bool VTAscView::HandleGetVerityCodeRequest(HttpRequest *request)
{
    return mDelegate && mDelegate->VTAscViewHandleGetVerityCodeRequest(this, request);
}

bool VTAscView::HandleSubmitVerityCodeRequest(HttpRequest *request)
{
    return mDelegate && mDelegate->VTAscViewHandleSubmitVerityCodeRequest(this, request);
}

void VTAscView::HandleHTTPRequestProgress(float progress)
{
    if (mDelegate)
        mDelegate->VTAscViewHandleHTTPRequestProgress(this, progress);
}

bool VTAscView::autoGetCode()
{
    return mDelegate && mDelegate->VTAscViewAutoGetCode(this);
}

void VTAscView::setProgress(float progress)
{
    HandleHTTPRequestProgress(progress);
}

// Returns false when the delegate supplies no request; the current one is then left running, since
// it is released only after a new one is in hand.
bool VTAscView::startRequest(int kind)
{
    HttpRequest *request = startHttpRequestEvent(kind);
    if (!request)
        return false;
    // A request still running gives way to the new one.
    releaseRequest();
    // The view becomes the parent, so a request still alive when the view is destroyed goes with
    // it.
    request->setParent(this);
    request->setTimeOutSeconds(kRequestTimeout);
    connect(request, &HttpRequest::finished, this, &VTAscView::requestFinished);
    connect(request, &HttpRequest::failed, this, &VTAscView::requestFailed);
    connect(request, &HttpRequest::downloadProgress, this, [this](HttpRequest *, qint64 received, qint64 total) {
        // Skips a total that is zero or unknown, which would give no usable fraction; 512 of 2048
        // bytes reports 0.25.
        if (total > 0)
            setProgress(float(received) / float(total));
    });
    // Kind and current request are set before the start, because the finish and failure handlers
    // check both and could be called as soon as it runs.
    mStateKind = kind;
    mRequest = request;
    request->startAsynchronous();
    return true;
}

bool VTAscView::startHttpGetVerityCodeRequest()
{
    return startRequest(kGetVerityCode);
}

bool VTAscView::startHttpSubmitVerityCodeRequest()
{
    return startRequest(kSubmitVerityCode);
}

void VTAscView::refrush()
{
    if (mIsLoading)
        return;
    mIsLoading = true;
    if (!startHttpGetVerityCodeRequest()) {
        // Nothing can fetch a code: only cancelling ends the panel now.
        setStateText(QStringLiteral("不能获得验证信息。"));
        return;
    }
    // The flag covers just the starting of the request, not the download, so another refresh
    // meanwhile replaces the running request.
    mIsLoading = false;
    mResultString = QString();
    mFlags->isVeritySuccess = false;
    setStateText(kGetting);
}

void VTAscView::submit()
{
    if (mIsLoading)
        return;
    const QString typed = userInputMessage();
    if (typed.isEmpty())
        return;
    mIsLoading = true;
    mSecqString = typed;
    // The delegate can decline the submission, in which case the typed code counts as accepted and
    // no request is sent.
    if (mDelegate && !mDelegate->VTAscViewNeedSubmit(this)) {
        mIsLoading = false;
        mFlags->isVeritySuccess = true;
        return;
    }
    if (!startHttpSubmitVerityCodeRequest()) {
        setStateText(QStringLiteral("提交验证信息失败。"));
        return;
    }
    setStateText(QStringLiteral("提交验证信息。。。"));
    mIsLoading = false;
}

// Ends the activity but leaves the panel on screen; removeFromHost takes it away. The timer is
// stopped so that no new code is fetched after the cancel.
void VTAscView::cancel()
{
    mFlags->isCancel = true;
    mAutoRefresh.stop();
    if (mRequest)
        releaseRequest();
}

void VTAscView::startRefrushTime()
{
    mAutoRefresh.start(platform::Delayed::scaled(kAutoRefreshMs));
}

void VTAscView::autoRefrushCode()
{
    // The timer repeats, so it is stopped here to make each start yield a single refresh.
    mAutoRefresh.stop();
    refrush();
}

void VTAscView::releaseRequest()
{
    HttpRequest *request = mRequest.data();
    // Cleared before the cancel, so that a signal emitted during it fails the current-request
    // check in the handlers and is ignored.
    mRequest = nullptr;
    if (!request)
        return;
    // It may be the sender of the signal being handled: it goes later.
    request->clearDelegatesAndCancel();
    disconnect(request, nullptr, this, nullptr);
    request->deleteLater();
}

// Chooses the message by the kind of the last request started, then tells the delegate of the
// failure.
void VTAscView::HandleRequest(HttpRequest *request)
{
    if (mStateKind == kSubmitVerityCode)
        setStateText(QStringLiteral("提交验证信息失败，请重试"));
    else if (mStateKind == kGetVerityCode)
        setStateText(QStringLiteral("获取验证信息失败，请重试。"));
    else
        setStateText(QString());
    if (mDelegate)
        mDelegate->VTAscViewHandleRequest(this, request);
}

void VTAscView::requestFinished(HttpRequest *request)
{
    if (request != mRequest)
        return;
    if (mStateKind == kSubmitVerityCode) {
        if (HandleSubmitVerityCodeRequest(request)) {
            mFlags->isVeritySuccess = true;
            setStateText(QStringLiteral("提交验证成功"));
            // Adds to the cookies kept from fetching the code: two from the picture and one from
            // the submission make three.
            mVerityCookies += request->responseCookies();
        } else {
            mFlags->isVeritySuccess = false;
            setStateText(QStringLiteral("提交验证失败"));
            mField->clear();
            if (autoGetCode())
                startRefrushTime();
        }
    } else if (mStateKind == kGetVerityCode) {
        // A new code starts a new set of cookies, so those of the previous picture are dropped
        // even if this answer is refused.
        mVerityCookies.clear();
        if (HandleGetVerityCodeRequest(request)) {
            setStateText(QString());
            mVerityCookies += request->responseCookies();
        }
    }
    releaseRequest();
}

void VTAscView::requestFailed(HttpRequest *request)
{
    if (request != mRequest)
        return;
    qInfo().noquote() << QStringLiteral("不能获得验证码。");
    HandleRequest(request);
    mIsLoading = false;
    mFlags->isVeritySuccess = false;
    // The release waits until the signal has been handled. By then a refresh may have installed
    // another request, so only the failed one is released, and the QPointer turns null if it was
    // deleted meanwhile.
    QPointer<HttpRequest> failed(request);
    QMetaObject::invokeMethod(
        this,
        [this, failed] {
            if (failed && mRequest == failed)
                releaseRequest();
        },
        Qt::QueuedConnection);
}
