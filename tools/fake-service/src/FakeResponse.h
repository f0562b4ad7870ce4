#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// What the fake service answers to one request: status, headers and body,
// and how it is delivered (after a delay, never, or cut off in mid-body).
// Built from the static factories and the with*() modifiers, which return a
// changed copy:
//     FakeResponse::html(u"<p>你好</p>"_s, "gbk").withCookie("sid=1; path=/").withDelay(50)
// Content-Length and Connection are always set by the service.
class FakeResponse
{
public:
    using Header = std::pair<QByteArray, QByteArray>;

    FakeResponse() = default; // 200, no headers, empty body
    explicit FakeResponse(int status, const QByteArray &body = QByteArray(),
                          const QByteArray &contentType = QByteArray());

    // `text` encoded in `charset` (an ICU name: "gbk", "utf-8", "big5"),
    // served as `mime; charset=<charset>`.
    static FakeResponse text(const QString &text, const QByteArray &charset,
                             const QByteArray &mime = "text/plain");
    static FakeResponse html(const QString &html, const QByteArray &charset);
    static FakeResponse json(const QByteArray &utf8Json);
    static FakeResponse bytes(const QByteArray &body, const QByteArray &contentType);
    static FakeResponse redirect(const QByteArray &location, int status = 302);
    // Never answers: the connection stays open and silent until the client
    // gives up or the service stops.
    static FakeResponse stall();

    FakeResponse withStatus(int status, const QByteArray &reason = QByteArray()) const;
    // Adds a header; a name may repeat (Set-Cookie).
    FakeResponse withHeader(const QByteArray &name, const QByteArray &value) const;
    // Adds a Set-Cookie header, e.g. "sid=abc; path=/; domain=.dravik.example".
    FakeResponse withCookie(const QByteArray &setCookie) const;
    FakeResponse withDelay(int milliseconds) const;
    // Sends the head (with the full Content-Length) and the first `bodyBytes`
    // of the body, then closes the connection.
    FakeResponse withResetAfter(qsizetype bodyBytes) const;

    int status() const { return mStatus; }
    QByteArray reason() const;
    QList<Header> headers() const { return mHeaders; }
    // The first header of that name (any case); null when absent.
    QByteArray header(const QByteArray &name) const;
    QByteArray body() const { return mBody; }
    int delay() const { return mDelay; }
    bool isStall() const { return mStall; }
    std::optional<qsizetype> resetAfter() const { return mResetAfter; }

    // The status line and headers as sent on the wire.
    QByteArray head(bool keepAlive) const;
    // Statuses that never carry a body (1xx, 204, 304).
    bool hasBody() const;

private:
    int mStatus = 200;
    QByteArray mReason;
    QList<Header> mHeaders;
    QByteArray mBody;
    int mDelay = 0;
    bool mStall = false;
    std::optional<qsizetype> mResetAfter;
};
