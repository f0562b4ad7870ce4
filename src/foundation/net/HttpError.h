#pragma once

#include <QNetworkReply>
#include <QString>

// Why a request failed. An answer from the server, whatever its status, is
// not a failure; only these are.
struct HttpError
{
    enum class Kind {
        None,
        // The connection could not be made, broke off, or the answer could
        // not be read.
        Transport,
        // Nothing arrived for the request's time-out.
        TimedOut,
        // The request was cancelled by its owner.
        Cancelled,
    };

    Kind kind = Kind::None;
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    QString message;
    // The answer was longer than the request's limit (a Transport failure:
    // none of it is taken).
    bool pastSizeLimit = false;

    bool isNull() const { return kind == Kind::None; }
    bool isTimedOut() const { return kind == Kind::TimedOut; }
    bool isCancelled() const { return kind == Kind::Cancelled; }
    bool isTooLong() const { return pastSizeLimit; }

    // The failure of an answer longer than `maxBytes`.
    static HttpError tooLong(qint64 maxBytes)
    {
        return HttpError{Kind::Transport, QNetworkReply::UnknownContentError,
                         QStringLiteral("The answer is longer than %1 bytes").arg(maxBytes), true};
    }
    // The failure of a request for an address it may not ask (one on this
    // machine or the local network); nothing was sent.
    static HttpError refusedAddress()
    {
        return HttpError{Kind::Transport, QNetworkReply::ContentAccessDenied,
                         QStringLiteral("The address is on this machine or a private network"), false};
    }
};
