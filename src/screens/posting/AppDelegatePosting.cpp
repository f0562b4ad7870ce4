#include "screens/posting/AppDelegatePosting.h"

#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "forum/session/dravikEndpoints.h"
#include "foundation/IcuRegex.h"
#include "platform/Delayed.h"
#include "screens/posting/AreaSelectControllerEx.h"
#include "screens/posting/DKNewThreadViewController.h"
#include "forum/session/BBSLoginCenter.h"
#include "foundation/net/VTMutableURLRequest.h"
#include "uikit/NLBaseAlert.h"
#include "screens/posting/PostingSession.h"
#include "shell/AppDelegate.h"

#include <QCoreApplication>

AppDelegatePosting *AppDelegatePosting::shared()
{
    static QPointer<AppDelegatePosting> instance;
    if (!instance) {
        instance = new AppDelegatePosting;
        instance->setParent(QCoreApplication::instance());
    }
    return instance;
}

void AppDelegatePosting::install()
{
    AppDelegate::setNewThreadHandler([](const BBSTopicPtr &board) { shared()->postNewThread(board); });
}

void AppDelegatePosting::postNewThread(const BBSTopicPtr &board)
{
    if (!Settings::defaultSetting()->isHaveUserNameAndPwd()) {
        PostingSession::askToLogin(QStringLiteral("尚未登录无法发帖。现在就登录？"));
        return;
    }
    if (board) {
        platform::Delayed::after(this, QStringLiteral("compose"), kOpenDelayMs, [this, board] { gotoPostThread(board); });
        return;
    }
    BBSDelegate *delegate = BBSDelegate::applicationDelegate();
    platform::NavigationController *navigation = delegate ? delegate->navigationController() : nullptr;
    if (!navigation)
        return;
    auto *picker = new AreaSelectControllerEx;
    picker->setTopicSelectDelegate(this);
    mPicker = picker;
    navigation->pushViewController(picker, true);
}

void AppDelegatePosting::didTopicSelected(const BBSTopicPtr &board)
{
    if (!board)
        return;
    platform::Delayed::after(this, QStringLiteral("compose"), kOpenDelayMs, [this, board] { gotoPostThread(board); });
}

ReplyWebViewController *AppDelegatePosting::gotoPostThread(const BBSTopicPtr &board)
{
    BBSDelegate *delegate = BBSDelegate::applicationDelegate();
    platform::NavigationController *navigation = delegate ? delegate->navigationController() : nullptr;
    if (!navigation)
        return nullptr;
    auto *page = new ReplyWebViewController;
    page->setReplyRequest(getPostRequest(board));
    page->setCustomCss(getPostCustomCss());
    page->setUrlVerifyReg(ReplyWebViewController::getUrlVerifyReg());
    page->setSuccessMsgString(QStringLiteral("发帖成功!"));
    page->setTopTitleString(QStringLiteral("发帖"));
    page->setSessionCookies(PostingSession::session(QString(), QString()).cookies);
    page->setModalPresentationStyle(platform::ViewController::PresentationStyle::FormSheet);
    mComposePage = page;
    navigation->presentViewController(page, true);
    return page;
}

ReplyWebViewController::PageRequest AppDelegatePosting::getPostRequest(const BBSTopicPtr &board)
{
    ReplyWebViewController::PageRequest request;
    if (!board)
        return request;
    static const IcuRegex boardPattern(QStringLiteral("list-([^/\\s]+)-"));
    const QString id = boardPattern.capture(board->link(), 1);
    if (id.isEmpty())
        return request;
    request.url = QUrl(dravikEndpoints::forumRoot() + QStringLiteral("m/compose.jsp?item=")
                       + QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral("&sub=")
                       + QString::fromLatin1(QUrl::toPercentEncoding(board->name())));
    // A Referer is a whole address: a board link read relative to the
    // forum's pages is made whole against them.
    request.referer = QUrl(dravikEndpoints::forumRoot()).resolved(QUrl(board->link())).toEncoded();
    return request;
}

QString AppDelegatePosting::getPostCustomCss()
{
    return QStringLiteral(".header-static,.footer-static {display:none;}");
}

QString AppDelegatePosting::getPostJavascript(const QString &text)
{
    return ReplyWebViewController::textAreaScript(text.isNull() ? QStringLiteral("") : text);
}

std::optional<bool> AppDelegatePosting::getVerifyCode(ReplyTextViewController *)
{
    const std::optional<QString> code = PostingSession::askVerifyCode(dravikEndpoints::forumRoot()
                                                                      + QStringLiteral("compose.jsp"));
    if (!code)
        return false;
    mLastVerifyCode = *code;
    return true;
}

bool AppDelegatePosting::PostNewThreadInsertImage(NewThreadViewController *, BBSPostImage *image, bool, qint32 *)
{
    return PostingSession::uploadImage(image);
}

std::unique_ptr<HttpRequest> AppDelegatePosting::PostNewThreadRequestMessage(NewThreadViewController *form,
                                                                             const QString &text, QString *,
                                                                             qint32 *)
{
    if (!BBSLoginCenter::loginCenter()->isLogined())
        return nullptr;
    auto *edition = qobject_cast<DKNewThreadViewController *>(form);
    const QString board = edition ? edition->selectAreaStr() : QString();
    const QString agent = form ? form->currentRequestUserAgentString() : VTMutableURLRequest::PCUserAgent();
    dravikPostingRequests::Session session = PostingSession::session(mLastVerifyCode, agent);
    auto request = dravikPostingRequests::composeRequest(board, form ? form->postTitle() : QString(), text, session);
    if (!session.verifyCode.isNull())
        PostingSession::clearVerifyCookies();
    mLastVerifyCode = QString();
    return request;
}

QString AppDelegatePosting::PostNewThreadHandleResult(NewThreadViewController *, HttpRequest *request, qint32 *status)
{
    return dravikPostingRequests::composeResult(request ? request->responseData() : QByteArray(), status);
}

std::optional<QString> AppDelegatePosting::PostNewThreadWithHandleLogin(NewThreadViewController *, qint32 *status)
{
    return PostingSession::newThreadLogin(status);
}

void AppDelegatePosting::PostNewThreadResult(const QString &text, const QVariantMap &)
{
    NLBaseAlert::SystemAlert(text);
}
