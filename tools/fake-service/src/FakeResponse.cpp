/*
 * Builds a scripted HTTP answer as a value object and renders its status line and headers. Content
 * factories hand the constructor a finished byte body, and each modifier changes and returns a
 * copy, so one response can serve as the base for several. Delay, stall and cut-off are only
 * recorded here, for the sender to act on. head() leaves out the body, which the sender must write
 * itself.
 */
#include "FakeResponse.h"

#include "FakeCharset.h"

FakeResponse::FakeResponse(int status, const QByteArray &body, const QByteArray &contentType)
    : mStatus(status), mBody(body)
{
    // An empty type adds no header at all, so FakeResponse(204) starts with an empty header list.
    if (!contentType.isEmpty())
        mHeaders.append({"Content-Type", contentType});
}

FakeResponse FakeResponse::text(const QString &text, const QByteArray &charset, const QByteArray &mime)
{
    // The text is encoded once, here, so the body size counts encoded bytes: two Chinese
    // characters make 4 bytes in GBK and 6 in UTF-8.
    return FakeResponse(200, FakeCharset::encode(text, charset.constData()),
                        mime + "; charset=" + charset);
}

FakeResponse FakeResponse::html(const QString &html, const QByteArray &charset)
{
    return text(html, charset, "text/html");
}

FakeResponse FakeResponse::json(const QByteArray &utf8Json)
{
    return FakeResponse(200, utf8Json, "application/json; charset=utf-8");
}

FakeResponse FakeResponse::bytes(const QByteArray &body, const QByteArray &contentType)
{
    return FakeResponse(200, body, contentType);
}

FakeResponse FakeResponse::redirect(const QByteArray &location, int status)
{
    return FakeResponse(status).withHeader("Location", location);
}

FakeResponse FakeResponse::stall()
{
    FakeResponse response;
    response.mStall = true;
    return response;
}

FakeResponse FakeResponse::withStatus(int status, const QByteArray &reason) const
{
    FakeResponse copy = *this;
    copy.mStatus = status;
    // An omitted reason clears an earlier one, so withStatus(404) goes back to the standard phrase
    // from reason().
    copy.mReason = reason;
    return copy;
}

FakeResponse FakeResponse::withHeader(const QByteArray &name, const QByteArray &value) const
{
    FakeResponse copy = *this;
    // Appends and never replaces: after a second Content-Type both are sent, and header() still
    // returns the first.
    copy.mHeaders.append({name, value});
    return copy;
}

FakeResponse FakeResponse::withCookie(const QByteArray &setCookie) const
{
    return withHeader("Set-Cookie", setCookie);
}

FakeResponse FakeResponse::withDelay(int milliseconds) const
{
    FakeResponse copy = *this;
    copy.mDelay = qMax(0, milliseconds);
    return copy;
}

FakeResponse FakeResponse::withResetAfter(qsizetype bodyBytes) const
{
    FakeResponse copy = *this;
    // Zero differs from unset: it asks for the head and no body bytes, while an empty optional
    // means no cut-off.
    copy.mResetAfter = qMax<qsizetype>(0, bodyBytes);
    return copy;
}

QByteArray FakeResponse::reason() const
{
    if (!mReason.isEmpty())
        return mReason;
    switch (mStatus) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

QByteArray FakeResponse::header(const QByteArray &name) const
{
    for (const Header &h : mHeaders) {
        // Null is kept for "absent", so a header that was set with a null value comes back as
        // empty but not null.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second.isNull() ? QByteArray("") : h.second;
    }
    return QByteArray();
}

bool FakeResponse::hasBody() const
{
    return mStatus >= 200 && mStatus != 204 && mStatus != 304;
}

QByteArray FakeResponse::head(bool keepAlive) const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(mStatus) + ' ' + reason() + "\r\n";
    for (const Header &h : mHeaders) {
        // The framing is the service's business, whatever a route set.
        if (h.first.compare("content-length", Qt::CaseInsensitive) == 0
            || h.first.compare("transfer-encoding", Qt::CaseInsensitive) == 0
            || h.first.compare("connection", Qt::CaseInsensitive) == 0)
            continue;
        out += h.first + ": " + h.second + "\r\n";
    }
    // An empty body still gets "Content-Length: 0", which tells a keep-alive client that the
    // answer is complete; a 204 gets no length.
    if (hasBody())
        out += "Content-Length: " + QByteArray::number(mBody.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    return out;
}
