/*
 * Runs the send sequence behind the reply, new-thread and report forms against a fake HTTP route,
 * with a scripted delegate deciding what each step answers. A send goes through login, request
 * building, the HTTP exchange and the judging of the result, and ends in a message, a clipboard
 * copy or a closed form. The tests read that end from the recorded delegate calls, the form's
 * counters and the messages shown. They check results right after sendmessage returns, so they
 * depend on it blocking until the send is over, with an event loop running meanwhile for the
 * timers.
 */
#include "PostingTestSupport.h"

#include "screens/posting/PostingStatus.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace posting_test;
using Form = PostingStatus::Form;

namespace {

// The sequence is given the addresses of mForm and mDelegate, so a test starts afresh by assigning
// new objects to them in place. As members they also outlive a sequence held in a local of the
// test body.
class SendSequence : public ::testing::Test
{
protected:
    // The route answers a plain "{}" because the delegate takes its verdict from the script and
    // does not read the body. The clipboard belongs to the whole application, so text copied by an
    // earlier test would otherwise still be there.
    void SetUp() override
    {
        mRoute = PostingTestEnvironment::fake().route("POST", QStringLiteral("bbs.dravik.example"), kResultPath);
        mRoute->respond(FakeResponse::json("{}"));
        QGuiApplication::clipboard()->clear();
    }
    // The fake service is shared by the whole test program, so a route left behind would still be
    // registered when the next test adds its own.
    void TearDown() override { PostingTestEnvironment::fake().removeRoute(mRoute); }

    // The same delegate object implements all three protocols, which is why one script can drive
    // whichever form is asked for. The reply delegate is set for all three forms, the other two
    // only for their own.
    std::unique_ptr<PostSendSequence> make(Form form)
    {
        auto sequence = std::make_unique<PostSendSequence>(form, &mForm);
        sequence->setReplyDelegate(&mDelegate, nullptr);
        if (form == Form::NewThread)
            sequence->setPostDelegate(&mDelegate, nullptr);
        if (form == Form::Report)
            sequence->setReportDelegate(&mDelegate, nullptr);
        sequence->setRequestTimeout(5);
        return sequence;
    }

    // What the user saw: the status-bar message or the alert.
    QStringList shown(Form form) const
    {
        // The reply form reports through the status bar, the other two through alerts, so a test
        // over several forms must look in the right place.
        return form == Form::Reply ? mStatusBar.texts : alertTitles(mAlerts.presenter());
    }

    platform::ScopedAlertPresenter mAlerts;
    StatusBarMessages mStatusBar;
    RecordingDelegate mDelegate;
    RecordingForm mForm;
    std::shared_ptr<FakeRoute> mRoute;
};

// One case of the table: the status and message the delegate's result step answers, and what must
// then appear. A null message stands for a delegate that gives no text, where the form's default
// is expected for most statuses.
struct Row
{
    Form form;
    qint32 status;
    QString message;
    // What the user sees: null for nothing.
    QString shown;
};

QString formName(Form form)
{
    return form == Form::Reply ? u"reply"_s : form == Form::NewThread ? u"thread"_s : u"report"_s;
}

} // namespace

TEST_F(SendSequence, EachFinalStatusShowsItsMessageInItsChannelAndKeepsTheTextOnFailure)
{
    const QString server = QStringLiteral("服务器的话");
    QList<Row> rows;
    for (const Form form : {Form::Reply, Form::NewThread, Form::Report}) {
        // Three forms, ten statuses and two rows each, without and with a server message, make 60
        // cases. -1 stands in for a status outside the run from 0 to 8.
        for (const qint32 status : {0, 1, 2, 3, 4, 5, 6, 7, 8, -1}) {
            // Status 8 without an answered verify code: the reply form shows
            // nothing, the new-thread form the delegate's message, the report
            // form fails.
            const bool exchange = status == 8 && form != Form::Report;
            rows.append({form, status, QString(),
                         exchange ? QString() : PostingStatus::defaultMessage(form, status)});
            // A server message normally replaces the default. Status 6 swallows it in all three
            // forms, and status 8 swallows it in the reply form only: the new-thread form with
            // status 8 shows the server's text, and so does the report form.
            rows.append({form, status, server,
                         status == 6 || (exchange && form == Form::Reply) ? QString() : server});
        }
    }
    // The defaults that differ between the forms.
    EXPECT_EQ(PostingStatus::defaultMessage(Form::Reply, 7), u"帖子不能回复"_s);
    EXPECT_EQ(PostingStatus::defaultMessage(Form::NewThread, 7), u"失败!"_s);
    EXPECT_EQ(PostingStatus::defaultMessage(Form::Report, 3), u"举报失败"_s);
    EXPECT_EQ(PostingStatus::defaultMessage(Form::NewThread, 5), u"不能发帖"_s);
    EXPECT_EQ(PostingStatus::defaultMessage(Form::Report, -1), u"举报失败!"_s);

    for (const Row &row : rows) {
        SCOPED_TRACE(QString(formName(row.form) + u" status "_s + QString::number(row.status) + u" message "_s + row.message)
                         .toStdString());
        mAlerts.presenter().clear();
        mStatusBar.texts.clear();
        // Counters are compared with exact values below, so the form and the delegate must start
        // from zero for each row. Replacing the delegate also resets its script, so the results
        // have to be set after it.
        mForm = RecordingForm();
        mDelegate = RecordingDelegate();
        mDelegate.script.results = {{row.status, row.message}};
        QGuiApplication::clipboard()->clear();

        auto sequence = make(row.form);
        sequence->sendmessage(u"我的回复"_s);

        EXPECT_EQ(sequence->lastOutcome().status, row.status);
        const QStringList seen = shown(row.form);
        if (row.shown.isNull())
            EXPECT_TRUE(seen.isEmpty()) << seen.join(u',').toStdString();
        else
            EXPECT_EQ(seen, QStringList{row.shown});
        // Nothing of the other channel.
        EXPECT_TRUE((row.form == Form::Reply ? alertTitles(mAlerts.presenter()) : mStatusBar.texts).isEmpty());

        const bool success = row.status == 0;
        // The text is copied on failure so that the user can paste it again. For example, status 3
        // copies it in all three forms, while status 8 copies it only in the report form, where it
        // counts as a plain failure.
        const bool copies = !success && !(row.status == 8 && row.form != Form::Report);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), copies ? u"我的回复"_s : QString());
        EXPECT_EQ(mForm.deletes, success ? 1 : 0);
        EXPECT_EQ(mForm.closes, success ? 1 : 0);
        EXPECT_EQ(mDelegate.calls.contains(u"finish"_s), success);
        // Only a lower bound: the overlay has to be hidden at the end, but hiding it more than
        // once does no harm.
        EXPECT_GE(mForm.hides, 1);
    }
}

TEST_F(SendSequence, AVerifyCodeSendsTheSameTextOnceMoreAndAGiveUpKeepsTheForm)
{
    // The first judgement takes 8 and asks for a code, the answer true starts a second round, and
    // that round's judgement takes 0.
    mDelegate.script.results = {{8, u"请输入验证码"_s}, {0, u"回复成功"_s}};
    mDelegate.script.verifyAnswers = {true};
    auto sequence = make(Form::Reply);
    sequence->sendmessage(u"正文"_s);
    // The second round begins with login again, not with the request, and carries the same text.
    // Finish comes once, after the round that succeeded.
    EXPECT_EQ(mDelegate.calls, (QStringList{u"login"_s, u"request:正文"_s, u"result"_s, u"verify"_s, u"login"_s,
                                            u"request:正文"_s, u"result"_s, u"finish"_s}));
    EXPECT_EQ(mRoute->hits(), 2);
    EXPECT_EQ(mStatusBar.texts, QStringList{u"回复成功"_s});
    EXPECT_EQ(mForm.closes, 1);

    // Given up: nothing shown, nothing copied, the form stays.
    mDelegate = RecordingDelegate();
    mDelegate.script.results = {{8, u"请输入验证码"_s}};
    mDelegate.script.verifyAnswers = {false};
    mForm = RecordingForm();
    mStatusBar.texts.clear();
    // The temporary sequence lives until the end of this statement, which is enough because
    // sendmessage returns only when the send is over.
    make(Form::Reply)->sendmessage(u"正文"_s);
    EXPECT_TRUE(mStatusBar.texts.isEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(mForm.closes, 0);
    EXPECT_EQ(mForm.deletes, 0);
}

TEST_F(SendSequence, LoginStepsDecideBeforeAnyRequest)
{
    // A failed login with no message says "登录失败" in every form.
    for (const Form form : {Form::Reply, Form::NewThread, Form::Report}) {
        SCOPED_TRACE(formName(form).toStdString());
        mAlerts.presenter().clear();
        mStatusBar.texts.clear();
        mDelegate = RecordingDelegate();
        mDelegate.script.loginStatus = 2;
        make(form)->sendmessage(u"文"_s);
        EXPECT_EQ(shown(form), QStringList{u"登录失败"_s});
        // The call is recorded before a request is built, so its absence shows that the sequence
        // stopped at the login step.
        EXPECT_FALSE(mDelegate.calls.contains(u"request:文"_s));
    }

    // The report form says "登录失败" whatever its delegate said.
    mAlerts.presenter().clear();
    mDelegate = RecordingDelegate();
    mDelegate.script.loginStatus = 4;
    mDelegate.script.loginMessage = u"没有可用的网络连接，请检查你的网络！"_s;
    make(Form::Report)->sendmessage(u"文"_s);
    EXPECT_EQ(alertTitles(mAlerts.presenter()), QStringList{u"登录失败"_s});

    // A report delegate that never answers the login has logged nobody in:
    // a failure that keeps the form and its draft, not a finished report.
    mAlerts.presenter().clear();
    mForm = RecordingForm();
    mDelegate = RecordingDelegate();
    mDelegate.script.loginStatus.reset();
    auto report = make(Form::Report);
    report->sendmessage(u"广告"_s);
    EXPECT_EQ(report->lastOutcome().status, PostingStatus::LoginFailed);
    EXPECT_EQ(alertTitles(mAlerts.presenter()), QStringList{u"登录失败"_s});
    EXPECT_EQ(mForm.closes, 0);
    EXPECT_EQ(mForm.deletes, 0);

    // The new-thread form goes on without a login step; no request at all
    // is "不能发帖" / "不能回复" / "举报失败".
    for (const Form form : {Form::Reply, Form::NewThread, Form::Report}) {
        mAlerts.presenter().clear();
        mStatusBar.texts.clear();
        mDelegate = RecordingDelegate();
        // Login status 1 lets the sequence go on, unlike the result step, where 0 is success. The
        // empty optional leaves the login unanswered, which only the new-thread form passes over.
        mDelegate.script.loginStatus = form == Form::NewThread ? std::nullopt : std::optional<qint32>(1);
        mDelegate.script.buildsRequest = false;
        make(form)->sendmessage(u"文"_s);
        EXPECT_EQ(shown(form), QStringList{PostingStatus::defaultMessage(form, 3)});
    }
}

TEST_F(SendSequence, ATransportFailureIsANetworkErrorAndKeepsTheText)
{
    struct Case
    {
        const char *name;
        FakeResponse response;
    };
    // The cut answer would have read as a success, so it shows that a broken transfer is not
    // judged by the part that arrived.
    const QList<Case> cases = {
        {"reset mid-answer", FakeResponse::json("{\"success\":true,\"message\":\"回复成功\"}").withResetAfter(5)},
        {"stall past the time-out", FakeResponse::stall()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mRoute->respond(c.response);
        mStatusBar.texts.clear();
        mDelegate = RecordingDelegate();
        mForm = RecordingForm();
        auto sequence = make(Form::Reply);
        // Replaces the 5 set by make, so that the stalled request is given up soon.
        sequence->setRequestTimeout(0.3);
        sequence->sendmessage(u"留着我"_s);
        EXPECT_EQ(sequence->lastOutcome().status, PostingStatus::NetworkError);
        EXPECT_EQ(mStatusBar.texts, QStringList{u"网络错误"_s});
        // The server's verdict was never asked for.
        EXPECT_FALSE(mDelegate.calls.contains(u"result"_s));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"留着我"_s);
        EXPECT_EQ(mForm.closes, 0);
        // The form can try again.
        EXPECT_FALSE(sequence->isSending());
    }
}

TEST_F(SendSequence, AFormClosedWhileItsRequestRunsShowsNothing)
{
    // The long delay keeps the request open when the timer fires at 100 ms, so the cancel meets a
    // send in progress.
    mRoute->respond(FakeResponse::json("{}").withDelay(3000));
    auto sequence = make(Form::Report);
    // The back tap arrives while the request waits for its answer.
    PostSendSequence *raw = sequence.get();
    QTimer::singleShot(100, [raw] { raw->cancel(); });
    raw->sendmessage(u"广告"_s);
    EXPECT_TRUE(alertTitles(mAlerts.presenter()).isEmpty());
    EXPECT_FALSE(mDelegate.calls.contains(u"result"_s));
    EXPECT_EQ(mForm.closes, 0);

    // A form deleted during the wait: the sequence returns touching nothing.
    auto doomed = make(Form::Reply);
    // Ownership is given up so that the timer's delete is the only one. After sendmessage returns
    // the pointer dangles and must not be used, so only the fixture's objects are checked.
    PostSendSequence *gone = doomed.release();
    QTimer::singleShot(100, [gone] { delete gone; });
    gone->sendmessage(u"文"_s);
    EXPECT_TRUE(mStatusBar.texts.isEmpty());
}

TEST_F(SendSequence, ThePictureStepHidesTheOverlayHoweverItEnds)
{
    auto sequence = make(Form::Reply);
    EXPECT_TRUE(sequence->performPostImageToServere(std::make_unique<BBSPostImage>(u"/tmp/a.jpg"_s)));
    EXPECT_EQ(mForm.addedAddresses, QStringList{u"http://img.dravik.example/p.jpg"_s});
    EXPECT_EQ(mForm.images, 1);
    // The form is not reset in this test, so hides grows by one with each of the five attempts,
    // whatever their outcome.
    EXPECT_EQ(mForm.hides, 1);

    // Upload refused: the alert, the list and the text unchanged.
    mDelegate.script.uploads = false;
    EXPECT_FALSE(sequence->performPostImageToServere(std::make_unique<BBSPostImage>(u"/tmp/a.jpg"_s)));
    EXPECT_EQ(alertTitles(mAlerts.presenter()), QStringList{u"上传图片失败！"_s});
    EXPECT_EQ(mForm.images, 1);
    EXPECT_EQ(mForm.hides, 2);

    // An upload step the delegate does not answer uploads nothing and has
    // not failed: no alert.
    mDelegate.script.uploads = std::nullopt;
    EXPECT_FALSE(sequence->performPostImageToServere(std::make_unique<BBSPostImage>(u"/tmp/a.jpg"_s)));
    EXPECT_EQ(alertTitles(mAlerts.presenter()).size(), 1);
    EXPECT_EQ(mForm.images, 1);
    EXPECT_EQ(mForm.addedAddresses.size(), 1);
    EXPECT_EQ(mForm.hides, 3);

    // Login refused, and no image at all.
    mDelegate.script.loginStatus = 2;
    EXPECT_FALSE(sequence->performPostImageToServere(std::make_unique<BBSPostImage>(u"/tmp/a.jpg"_s)));
    // The alert list also keeps the earlier upload failure, so only its last entry belongs to this
    // attempt.
    EXPECT_EQ(alertTitles(mAlerts.presenter()).last(), u"登录失败"_s);
    EXPECT_FALSE(sequence->performPostImageToServere(nullptr));
    EXPECT_EQ(mForm.hides, 5);
}
