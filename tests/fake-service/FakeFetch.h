#pragma once

// A synchronous client for the fake service's tests: one request through
// the fake as a proxy, waited for on a local event loop.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace fakefetch {

struct Result
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    qint64 elapsedMs = 0;
};

inline Result fetch(QNetworkAccessManager &manager, const QNetworkRequest &request,
                    const QByteArray &method = "GET", const QByteArray &body = QByteArray(),
                    QHttpMultiPart *multipart = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = nullptr;
    if (multipart)
        reply = manager.post(request, multipart);
    else if (method == "HEAD")
        reply = manager.head(request);
    else
        reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A bound for a broken fake; tests set their own shorter time-outs.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Result result;
    result.error = reply->isFinished() ? reply->error() : QNetworkReply::UnknownNetworkError;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = reply->rawHeader("Content-Type");
    result.body = reply->readAll();
    result.elapsedMs = clock.elapsed();
    reply->abort();
    delete reply;
    return result;
}

inline Result get(QNetworkAccessManager &manager, const QString &url)
{
    return fetch(manager, QNetworkRequest(QUrl(url)));
}

} // namespace fakefetch
