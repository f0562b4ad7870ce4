/*
 * Lets a test run a real PostSendSequence over HTTP while a script decides the outcome. The test
 * fills a Script, hands the delegate and the form to a sequence, and afterwards compares the
 * recorded calls, counters and messages. The methods of the three delegate protocols lead to the
 * same few helpers, so one script and one call log serve the reply, new-thread and report forms.
 * Positions in the script carry over from one send to the next until the delegate is replaced.
 */
#pragma once

// A scripted posting delegate and form for the send sequence's tests: the
// delegate answers each step as its script says and records the calls; the
// form records what the sequence asked of it.

#include "PostingTestEnvironment.h"

#include "forum/session/BBSUser.h"
#include "foundation/net/HttpRequest.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/ScriptedAlertPresenter.h"
#include "screens/posting/BBSPostImage.h"
#include "screens/posting/PostNewThreadProtocal.h"
#include "screens/posting/PostSendSequence.h"
#include "screens/posting/ReplyTextThreadProtocal.h"
#include "screens/posting/ReportThreadProtocol.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>
#include <functional>

namespace posting_test {

// Both the default request and the route set up by the tests use this path; if they differed, the
// request would miss the scripted answer.
inline const QString kResultPath = QStringLiteral("/posting-test/result");

// A form post to the fake's scripted result route.
inline std::unique_ptr<HttpRequest> resultRequest(const QString &path = kResultPath)
{
    auto request = std::make_unique<HttpRequest>(QUrl(QStringLiteral("http://bbs.dravik.example") + path));
    request->setRequestMethod("POST");
    request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    // The body is fixed and does not carry the user's text. Tests see the text in the "request:"
    // entry of the call log instead.
    request->setPostBody("x=1");
    return request;
}

// The defaults describe a send that succeeds: login status 1, a request that is built, and result
// 0 without a message. A test changes only the step it is about.
struct Script
{
    // The login step: nullopt does not answer it.
    std::optional<qint32> loginStatus = 1;
    QString loginMessage;
    bool buildsRequest = true;
    QString requestPath = kResultPath;
    // The result step's answers, one per request; the last repeats.
    QList<QPair<qint32, QString>> results = {{0, QString()}};
    // Answers of getVerifyCode (nullopt: not answered), one per ask.
    QList<std::optional<bool>> verifyAnswers;
    // The reply delegate's upload (nullopt: not answered).
    std::optional<bool> uploads = true;
};

// The overrides ignore the view controller they are given, so no real form is needed behind the
// sequence.
class RecordingDelegate : public ReplyTextThreadProtocal, public PostNewThreadProtocal, public ReportThreadProtocol
{
public:
    Script script;
    QStringList calls;
    int results = 0;
    int verifyAsks = 0;
    // Runs inside the login step, after the call is recorded and before the answer, so a test can
    // act while the sequence is waiting on its delegate.
    std::function<void()> duringLogin;

    std::optional<QString> login(qint32 *status)
    {
        calls << QStringLiteral("login");
        if (duringLogin)
            duringLogin();
        // An unanswered login leaves *status as the caller set it, so the empty optional is the
        // only sign of it.
        if (!script.loginStatus)
            return std::nullopt;
        *status = *script.loginStatus;
        return script.loginMessage;
    }
    std::unique_ptr<HttpRequest> build(const QString &text, qint32 *status)
    {
        calls << QStringLiteral("request:") + text;
        // A null request stands for a delegate that could build none. The status is left untouched
        // in either case, and the call is logged even when nothing is built.
        return script.buildsRequest ? resultRequest(script.requestPath) : nullptr;
    }
    QString judge(qint32 *status)
    {
        calls << QStringLiteral("result");
        // The index stops at the last entry: with two results, three calls take entries 0, 1 and
        // 1. The list must not be empty, since the index would then be -1.
        const auto &answer = script.results.at(std::min<qsizetype>(results++, script.results.size() - 1));
        *status = answer.first;
        return answer.second;
    }

    std::optional<QString> ReplyPostWithHandleLogin(ReplyTextViewController *, qint32 *status) override
    {
        return login(status);
    }
    std::optional<bool> ReplyPostInsertImage(ReplyTextViewController *, BBSPostImage *image, bool, qint32 *) override
    {
        // Returns before logging, so an unanswered upload leaves no "upload" entry, whereas a
        // refused one does.
        if (!script.uploads)
            return std::nullopt;
        calls << QStringLiteral("upload");
        // The sequence passes this address on to the form, so it must be set before a successful
        // answer is returned.
        if (*script.uploads)
            image->mImageServerURL = QStringLiteral("http://img.dravik.example/p.jpg");
        return script.uploads;
    }
    PostRequestAnswer ReplyPostRequestMessage(ReplyTextViewController *, const QString &text, QString *,
                                              qint32 *status) override
    {
        return build(text, status);
    }
    std::optional<QString> ReplyPostHandleResult(ReplyTextViewController *, HttpRequest *, qint32 *status) override
    {
        return judge(status);
    }
    void ReplyPostFinish(ReplyTextViewController *) override { calls << QStringLiteral("finish"); }
    std::optional<bool> getVerifyCode(ReplyTextViewController *) override
    {
        calls << QStringLiteral("verify");
        // An empty list means the question is not answered, and it also keeps the index below from
        // becoming -1. Otherwise the last answer repeats, as for the results.
        if (script.verifyAnswers.isEmpty())
            return std::nullopt;
        return script.verifyAnswers.at(std::min<qsizetype>(verifyAsks++, script.verifyAnswers.size() - 1));
    }

    bool PostNewThreadInsertImage(NewThreadViewController *, BBSPostImage *image, bool, qint32 *) override
    {
        calls << QStringLiteral("upload");
        // This protocol returns a plain bool and cannot say "not answered", so an empty optional
        // counts as a refusal here.
        return script.uploads.value_or(false);
    }
    std::unique_ptr<HttpRequest> PostNewThreadRequestMessage(NewThreadViewController *, const QString &text,
                                                             QString *, qint32 *status) override
    {
        return build(text, status);
    }
    QString PostNewThreadHandleResult(NewThreadViewController *, HttpRequest *, qint32 *status) override
    {
        return judge(status);
    }
    std::optional<QString> PostNewThreadWithHandleLogin(NewThreadViewController *, qint32 *status) override
    {
        return login(status);
    }
    void PostNewThreadFinish(NewThreadViewController *) override { calls << QStringLiteral("finish"); }

    std::optional<QString> ReportPostWithHandleLogin(ReportThreadViewController *, qint32 *status) override
    {
        return login(status);
    }
    PostRequestAnswer ReportPostRequestMessage(ReportThreadViewController *, const QString &text, QString *,
                                               qint32 *status) override
    {
        return build(text, status);
    }
    std::optional<QString> ReportPostHandleResult(ReportThreadViewController *, HttpRequest *,
                                                  qint32 *status) override
    {
        return judge(status);
    }
    void ReportPostFinish(ReportThreadViewController *) override { calls << QStringLiteral("finish"); }
};

// Counts what the sequence asks for without doing any of it, so closing or deleting the draft
// shows up as a number and the object stays usable.
class RecordingForm : public PostSendSequence::Host
{
public:
    int hides = 0;
    int deletes = 0;
    int closes = 0;
    QStringList addedAddresses;
    int images = 0;
    std::function<void()> onClose;
    QByteArray userAgent = "posting-test";

    void hideMBActive() override { ++hides; }
    void setRequestCurrentUserAgent(HttpRequest *request) override
    {
        request->addRequestHeader("User-Agent", userAgent);
    }
    void deleteCacheData() override { ++deletes; }
    void autoPopViewController() override
    {
        ++closes;
        // Called after the count is raised, so the callback already sees this close in closes.
        if (onClose)
            onClose();
    }
    // The image is owned by the parameter and destroyed on return; only the count remains.
    void addPostImage(std::unique_ptr<BBSPostImage>) override { ++images; }
    void addImageInfoToReplayTextField(const QString &address) override { addedAddresses << address; }
};

// Collects the status-bar messages.
class StatusBarMessages
{
public:
    // The callback captures this, so the object must stay where it was built. The QObject member
    // rules out copying, and tests therefore clear texts rather than assign a new collector.
    StatusBarMessages()
    {
        platform::NotificationCenter::defaultCenter()->addObserver(
            &mOwner, BBSUser::kStatusBarMessageNotification,
            [this](const platform::Notification &n) { texts << n.object.toString(); });
    }
    QStringList texts;

private:
    QObject mOwner;
};

// The alerts shown as notices (system alerts), by title.
inline QStringList alertTitles(const platform::ScriptedAlertPresenter &presenter)
{
    QStringList titles;
    // Alerts of another kind are left out, so an empty list means no notice was shown, not that
    // nothing was asked. Titles keep the order of asked().
    for (const platform::AskedAlert &alert : presenter.asked()) {
        if (alert.kind == platform::AskedAlert::Notice)
            titles << alert.title;
    }
    return titles;
}

} // namespace posting_test
