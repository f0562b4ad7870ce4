#include "foundation/net/HttpClient.h"

#include <QMutex>
#include <QNetworkAccessManager>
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
