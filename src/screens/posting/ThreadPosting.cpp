#include "screens/posting/ThreadPosting.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSPost.h"
#include "forum/parsers/BBSContentParser.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/BBSUser.h"
#include "forum/session/dravikEndpoints.h"
#include "foundation/net/HttpRequest.h"
#include "platform/Delayed.h"
#include "platform/UrlOpener.h"
#include "screens/posting/BBSPostImage.h"
#include "screens/posting/dkReplyTextViewController_iphone.h"
#include "screens/posting/PostingSession.h"
#include "screens/posting/ReportThreadViewController.h"
#include "screens/posting/dravikPostingRequests.h"
#include "screens/thread/ThreadViewController.h"
#include "screens/thread/ThreadViewController_iPhone.h"
#include "forum/model/Settings.h"
#include "foundation/IcuRegex.h"
#include "uikit/NLBaseAlert.h"

#include <QEventLoop>
#include <QTimer>

ThreadPosting::ThreadPosting(ThreadViewController *screen) : QObject(screen), mScreen(screen) {}

ThreadPosting::~ThreadPosting() = default;

ThreadPosting *ThreadPosting::of(ThreadViewController *screen)
{
    if (!screen)
        return nullptr;
    if (auto *existing = screen->findChild<ThreadPosting *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ThreadPosting(screen);
}

std::optional<QString> ThreadPosting::ReplyPostWithHandleLogin(ReplyTextViewController *, qint32 *status)
{
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    if (center->isLogined()) {
        *status = 1;
        return QString();
    }
    if (!PostingSession::isHaveNetWork()) {
        *status = 4;
        return PostingSession::kNoNetworkMessage;
    }
    // The login runs with the stored account, so that is what must do.
    if (!PostingSession::hasStoredAccount()) {
        *status = 2;
        return PostingSession::kNoAccountMessage;
    }
    const QPointer<ThreadPosting> alive(this);
    if (!center->synRunLogin()) {
        *status = 2;
        return PostingSession::loginErrorMessage();
    }
    if (!alive)
        return std::nullopt;
    // The reply fields come from the page as the account sees it: reload it
    // and wait until it is shown or has failed.
    if (mScreen) {
        mScreen->refreshCurrentPage();
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(mScreen, &ThreadViewController::pageShown, &loop, &QEventLoop::quit);
        QObject::connect(mScreen, &ThreadViewController::pageFailed, &loop, &QEventLoop::quit);
        QObject::connect(mScreen, &QObject::destroyed, &loop, &QEventLoop::quit);
        const auto settled = [this] {
            return !mScreen || mScreen->loadStatus() == ThreadViewController::LoadShown
                   || mScreen->loadStatus() == ThreadViewController::LoadFailed;
        };
        if (!settled()) {
            limit.start(platform::Delayed::scaled(kReloadSliceMs * kReloadSlices));
            loop.exec();
        }
    }
    if (!alive)
        return std::nullopt;
    *status = center->isLogined() ? 1 : 3;
    return QString();
}

std::optional<bool> ThreadPosting::ReplyPostInsertImage(ReplyTextViewController *, BBSPostImage *image, bool,
                                                        qint32 *)
{
    return PostingSession::uploadImage(image);
}

PostRequestAnswer ThreadPosting::ReplyPostRequestMessage(ReplyTextViewController *, const QString &text,
                                                         QString *, qint32 *status)
{
    BBSContentParser *parser = mScreen ? mScreen->contentParser() : nullptr;
    if (!parser)
        return std::unique_ptr<HttpRequest>();
    dravikPostingRequests::Session session = PostingSession::session(mLastVerifyCode, mScreen->currentRequestUserAgentString());
    auto request = dravikPostingRequests::replyRequest(parser->getReplyURL(), parser->getReplyParams().value_or(
                                                                                   QMap<QString, QString>()),
                                                       text, mScreen->currentURL(), session);
    if (request && !session.verifyCode.isNull()) {
        PostingSession::clearVerifyCookies();
        mLastVerifyCode = QString();
    }
    *status = 1;
    return request;
}

std::optional<QString> ThreadPosting::ReplyPostHandleResult(ReplyTextViewController *, HttpRequest *request,
                                                            qint32 *status)
{
    if (!request) {
        *status = -1;
        return QStringLiteral("此贴不能回复！");
    }
    bool activate = false;
    const QString message = dravikPostingRequests::replyResult(request->responseData(), status, &activate);
    if (activate)
        platform::Delayed::after(this, 1000, [this] { activeUserID(); });
    return message;
}

std::optional<bool> ThreadPosting::getVerifyCode(ReplyTextViewController *)
{
    const std::optional<QString> code = PostingSession::askVerifyCode(mScreen ? mScreen->currentURL() : QString());
    if (!code)
        return false;
    mLastVerifyCode = *code;
    return true;
}

std::unique_ptr<HttpRequest> ThreadPosting::reportRequest(const BBSPostPtr &post, const QString &reason)
{
    if (!post || !mScreen || !mScreen->mBBSItem())
        return nullptr;
    const QString address = mScreen->mBBSItem()->urlString();
    const auto [board, thread] = dravikPostingRequests::reportIds(mScreen->currentURL().isEmpty()
                                                                      ? address
                                                                      : mScreen->currentURL());
    return BBSLoginCenter::loginCenter()->reportPostRequestBBSItem(
        address, board, thread, post->mReplyID(), post->rpUserID(), post->rpUserName(), post->rpDateString(), reason,
        QString::number(mScreen->loadingPage()), post->mFloor());
}

QString ThreadPosting::reportResult(HttpRequest *request, qint32 *status)
{
    if (!request) {
        *status = -1;
        return QStringLiteral("不能举报！");
    }
    return dravikPostingRequests::reportResult(request->responseData(), status);
}

QString ThreadPosting::doCustomReply(const BBSPostPtr &post)
{
    return dravikPostingRequests::doCustomReply(post);
}

void ThreadPosting::activeUserID()
{
    const QString uid = BBSLoginCenter::loginCenter()->currentUser()->getUID();
    if (uid.isEmpty())
        return;
    const int answer = NLBaseAlert::ModeAlertTitle(QStringLiteral("警告"),
                                                   QStringLiteral("退出程序，使用系统浏览器激活您的帐号？"),
                                                   QStringLiteral("取消"), QStringLiteral("激活"));
    if (answer != 1)
        return;
    QUrl page(dravikEndpoints::passportRoot() + QStringLiteral("/active/activeuser.jsp"));
    page.setQuery(QStringLiteral("idwriter=") + QString::fromLatin1(QUrl::toPercentEncoding(uid)));
    platform::UrlOpener::shared()->open(page);
}

bool ThreadPosting::customFavoryThread(const BBSItemPtr &item)
{
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    if (item && center->isLogined()) {
        const BBSPostPtr starter = mScreen ? mScreen->poster() : BBSPostPtr();
        center->AddCollectByPop(item->title(), item->urlString(), item->author(),
                                starter ? starter->rpUserID() : QString());
    }
    return true;
}

bool ThreadPosting::haveWebReply() const
{
    auto *edition = qobject_cast<ThreadViewController_iPhone *>(mScreen.data());
    return edition && edition->haveWebReply();
}

ReplyWebViewController::PageRequest ThreadPosting::getReplyRequest() const
{
    ReplyWebViewController::PageRequest request;
    const BBSItemPtr item = mScreen ? mScreen->mBBSItem() : BBSItemPtr();
    if (!item)
        return request;
    static const IcuRegex threadPattern(QStringLiteral("post-([^/\\s]+)-([^/\\s]+)-"));
    const IcuRegex::Match match = threadPattern.match(item->urlString());
    const QString board = item->categoryID().isEmpty() ? match.captured(1) : item->categoryID();
    const QString thread = item->threadID().isEmpty() ? match.captured(2) : item->threadID();
    if (board.isEmpty() || thread.isEmpty())
        return request;
    const QString root = dravikEndpoints::forumRoot();
    request.url = QUrl(root + QStringLiteral("m/reply.jsp?item=")
                       + QString::fromLatin1(QUrl::toPercentEncoding(board)) + QStringLiteral("&id=")
                       + QString::fromLatin1(QUrl::toPercentEncoding(thread)));
    request.referer = (root + QStringLiteral("m/post-")).toUtf8() + QUrl::toPercentEncoding(board) + '-'
                      + QUrl::toPercentEncoding(thread) + "-1.shtml";
    return request;
}

QString ThreadPosting::getReplyCustomCss()
{
    return QStringLiteral(".header-static,.footer-static {display:none;}");
}

QString ThreadPosting::getReplyJavascript(const QString &text)
{
    return ReplyWebViewController::textAreaScript(text.isNull() ? QStringLiteral("") : text);
}

void ThreadPosting::private_gotoReplyViewController(const QString &text)
{
    if (!mScreen || !mScreen->contentParser())
        return;
    if (Settings::defaultSetting()->isLogined()) {
        if (haveWebReply())
            gotoWebReplyViewController(text);
        else
            gotoReplyViewController(text);
        return;
    }
    PostingSession::askToLogin(QStringLiteral("尚未登录无法回帖。现在就登录？"));
}

ReplyWebViewController *ThreadPosting::gotoWebReplyViewController(const QString &text)
{
    if (!mScreen)
        return nullptr;
    auto *page = new ReplyWebViewController;
    page->setReplyRequest(getReplyRequest());
    page->setCustomCss(getReplyCustomCss());
    page->setCustomJavascript(getReplyJavascript(text));
    page->setUrlVerifyReg(ReplyWebViewController::getUrlVerifyReg());
    page->setTopTitleString(QStringLiteral("回复"));
    page->setSessionCookies(PostingSession::session(QString(), QString()).cookies);
    page->setModalPresentationStyle(platform::ViewController::PresentationStyle::FormSheet);
    return mScreen->vtPresentOwnedViewController(page, true) ? page : nullptr;
}

ReplyTextViewController *ThreadPosting::replyViewController()
{
    return new dkReplyTextViewController_iphone;
}

ReplyTextViewController *ThreadPosting::gotoReplyViewController(const QString &text)
{
    if (!mScreen)
        return nullptr;
    ReplyTextViewController *form = replyViewController();
    form->setDelegate(this);
    form->setBbsItem(mScreen->mBBSItem());
    form->setInitContent(text);
    form->setModalPresentationStyle(platform::ViewController::PresentationStyle::PageSheet);
    return mScreen->vtPresentOwnedViewController(form, true) ? form : nullptr;
}

void ThreadPosting::replyToPost(const BBSPostPtr &post)
{
    // The page settles before the reply opens, as a tap's link would.
    const QString quote = doCustomReply(post);
    platform::Delayed::after(this, QStringLiteral("reply"), 300, [this, quote] { private_gotoReplyViewController(quote); });
}

std::optional<QString> ThreadPosting::ReportPostWithHandleLogin(ReportThreadViewController *, qint32 *status)
{
    return ReplyPostWithHandleLogin(nullptr, status);
}

PostRequestAnswer ThreadPosting::ReportPostRequestMessage(ReportThreadViewController *form, const QString &text,
                                                          QString *, qint32 *)
{
    return reportRequest(form ? form->reportPoster() : BBSPostPtr(), text);
}

std::optional<QString> ThreadPosting::ReportPostHandleResult(ReportThreadViewController *, HttpRequest *request,
                                                             qint32 *status)
{
    return reportResult(request, status);
}

ReportThreadViewController *ThreadPosting::gotoReportViewController(const BBSPostPtr &post)
{
    if (!mScreen || !post)
        return nullptr;
    auto *form = new ReportThreadViewController;
    form->setReportDelegate(this);
    form->setReportPoster(post);
    form->setModalPresentationStyle(platform::ViewController::PresentationStyle::PageSheet);
    return mScreen->vtPresentOwnedViewController(form, true) ? form : nullptr;
}
