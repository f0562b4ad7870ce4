#include "foundation/net/HttpClient.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadStorage>

namespace {

// Set on a reply that limitAnswer() stopped.
constexpr char kTooLongProperty[] = "dravikAnswerTooLong";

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

bool HttpClient::isTooLong(qint64 bytes, qint64 maxBytes)
{
    return maxBytes >= 0 && bytes > maxBytes;
}

void HttpClient::limitAnswer(QNetworkReply *reply, qint64 maxBytes)
{
    // Aborting finishes the reply at once: the mark comes first, so that
    // its finished() already tells why.
    const auto stopPast = [reply, maxBytes](qint64 bytes) {
        if (isTooLong(bytes, maxBytes) && reply->isRunning()) {
            reply->setProperty(kTooLongProperty, true);
            reply->abort();
        }
    };
    // The announced length stops it before the body is read; what arrives
    // is counted too, as the length may be missing or false.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stopPast] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            stopPast(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [stopPast](qint64 received, qint64 total) { stopPast(qMax(received, total)); });
}

bool HttpClient::answerTooLong(const QNetworkReply *reply)
{
    return reply->property(kTooLongProperty).toBool();
}

QByteArray HttpClient::answerBody(QNetworkReply *reply, qint64 maxBytes)
{
    const int error = int(reply->error());
    if ((error > 0 && error < 200) || isTooLong(reply->bytesAvailable(), maxBytes))
        return QByteArray();
    return reply->readAll();
}
