#pragma once

#include "FakeRequest.h"
#include "FakeResponse.h"

#include <QByteArray>
#include <QString>

class FakeService;

// The service's posting side for the sample site: the passport login of the
// sample account, the verify-code picture, the posting interface (new
// thread and reply), the report, the picture upload, the bookmark, and the
// mobile compose and reply pages.
//
//   login            POST passport /login: "reader" / "reader123" logs in
//   verify picture   GET verify /services/ImageCodeService: a picture and a
//                    "vcs" cookie; the code is kCode, good for one post
//   new thread       POST bbs /api?method=bbs.ice.compose
//   reply            POST bbs /api?method=bbs.ice.reply
//   report           POST bbs /dk_report.jsp: "0"
//   upload           POST upload /photo: the address in an HTML page
//   bookmark         GET www /api/tw
//   mobile pages     GET bbs /m/compose.jsp, /m/reply.jsp, opened with the
//                    forum's Referer (the board's list, the thread's mobile
//                    page; else 403); their form posts redirect to
//                    /m/list-<board>-1.shtml and /m/post-<board>-<thread>-1.shtml.
//                    The compose page's send button posts by script and then
//                    sets location.href to the list the JSON answer names.
//
// The posting interface checks the session cookie, the behaviour trace's
// digests and that the trace names the request's own User-Agent. A text
// holding "验证码" asks for a verify code first.
class FakePostingSite
{
public:
    static constexpr const char *kAccount = "reader";
    static constexpr const char *kPassword = "reader123";
    static constexpr const char *kCode = "2468";

    // Adds the routes (newer than, so before, the sample folder's).
    static void install(FakeService &service);

    // The answers, for tests that route them themselves.
    static FakeResponse login(const FakeRequest &request);
    static FakeResponse verifyPicture(const FakeRequest &request);
    static FakeResponse postingInterface(const FakeRequest &request);
    static FakeResponse report(const FakeRequest &request);
    static FakeResponse upload(const FakeRequest &request);
    static FakeResponse mobileComposePage(const FakeRequest &request);
    static FakeResponse mobileReplyPage(const FakeRequest &request);

    // Whether "params.action" carries the right digests of the request's
    // texts and its User-Agent.
    static bool traceMatches(const FakeRequest &request, bool reply);
    // The sample account's session cookie value.
    static QByteArray sessionValue();
};
