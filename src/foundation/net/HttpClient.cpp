#include "foundation/net/HttpClient.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadStorage>

namespace {

QMutex gSetupLock;
HttpClient::ManagerSetup gSetup;

QThreadStorage<QNetworkAccessManager *> &managers()
{
    static QThreadStorage<QNetworkAccessManager *> storage;
    return storage;
}

} // namespace

QNetworkAccessManager *HttpClient::threadManager()
{
    auto &storage = managers();
    if (!storage.hasLocalData()) {
        auto *manager = new QNetworkAccessManager;
        // Redirects are followed by HttpRequest itself, hop by hop, so that
        // the cookies of each hop are chosen for that hop's host.
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        ManagerSetup setup;
        {
            QMutexLocker lock(&gSetupLock);
            setup = gSetup;
        }
        if (setup)
            setup(manager);
        storage.setLocalData(manager);
    }
    return storage.localData();
}

void HttpClient::setManagerSetup(ManagerSetup setup)
{
    QMutexLocker lock(&gSetupLock);
    gSetup = std::move(setup);
}

void HttpClient::limitAnswer(QNetworkReply *reply, qint64 maxBytes)
{
    // Counted as it arrives: the announced length may be missing or false.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64 total) {
        if ((received > maxBytes || total > maxBytes) && reply->isRunning())
            reply->abort();
    });
}

QByteArray HttpClient::answerBody(QNetworkReply *reply, qint64 maxBytes)
{
    const int error = int(reply->error());
    if ((error > 0 && error < 200) || reply->bytesAvailable() > maxBytes)
        return QByteArray();
    return reply->readAll();
}
