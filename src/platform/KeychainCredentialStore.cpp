#include "platform/KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <functional>
#include <qt6keychain/keychain.h>

namespace platform {
namespace {

// The one thread on which every qtkeychain job of the process runs (its job
// queue is not thread-safe).
struct Worker
{
    QThread *thread = nullptr;
    QObject *context = nullptr;
};

QMutex &workerLock()
{
    static QMutex lock;
    return lock;
}

Worker &worker()
{
    static Worker w;
    return w;
}

void stopWorker()
{
    QMutexLocker locker(&workerLock());
    Worker &w = worker();
    if (!w.thread)
        return;
    w.thread->quit();
    w.thread->wait();
    delete w.context;
    delete w.thread;
    w = Worker();
}

QObject *workerContext()
{
    QMutexLocker locker(&workerLock());
    Worker &w = worker();
    if (!w.thread) {
        w.thread = new QThread;
        w.thread->setObjectName(QStringLiteral("keychain"));
        w.context = new QObject;
        w.context->moveToThread(w.thread);
        w.thread->start();
        if (QCoreApplication::instance())
            qAddPostRoutine(stopWorker);
    }
    return w.context;
}

struct Outcome
{
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QString text;
};

struct Pending
{
    QSemaphore done;
    Outcome outcome;
};

// Runs the job that `make` creates on the worker thread and waits for it.
std::optional<Outcome> runJob(std::function<QKeychain::Job *()> make, int timeoutMs)
{
    QObject *context = workerContext();
    Q_ASSERT(QThread::currentThread() != context->thread());
    auto pending = std::make_shared<Pending>();
    QMetaObject::invokeMethod(
        context,
        [pending, make = std::move(make)] {
            QKeychain::Job *job = make();
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, job, [pending](QKeychain::Job *finished) {
                pending->outcome.error = finished->error();
                pending->outcome.errorString = finished->errorString();
                if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                    pending->outcome.text = read->textData();
                pending->done.release();
            });
            job->start();
        },
        Qt::QueuedConnection);
    if (!pending->done.tryAcquire(1, timeoutMs))
        return std::nullopt;
    return pending->outcome;
}

void logFailure(const char *what, const QString &service, const QString &key, const std::optional<Outcome> &outcome)
{
    if (!outcome)
        qWarning().noquote() << "keychain" << what << "timed out:" << service << key;
    else
        qWarning().noquote() << "keychain" << what << "error:" << service << key << outcome->errorString;
}

// Secrets go in with a one-character prefix, so that an empty secret is still
// an item of its own (some backends treat empty data as "delete").
const QChar secretPrefix = QLatin1Char('=');

} // namespace

KeychainCredentialStore::KeychainCredentialStore(int timeoutMs) : mTimeoutMs(timeoutMs) {}

std::optional<QString> KeychainCredentialStore::read(const QString &service, const QString &key)
{
    const auto outcome = runJob(
        [service, key]() -> QKeychain::Job * {
            auto *job = new QKeychain::ReadPasswordJob(service);
            job->setKey(key);
            return job;
        },
        mTimeoutMs);
    if (outcome && outcome->error == QKeychain::EntryNotFound)
        return std::nullopt;
    if (!outcome || outcome->error != QKeychain::NoError) {
        logFailure("read", service, key, outcome);
        return std::nullopt;
    }
    if (!outcome->text.startsWith(secretPrefix))
        return outcome->text; // an item that another program wrote
    return outcome->text.mid(1);
}

bool KeychainCredentialStore::write(const QString &service, const QString &key, const QString &secret)
{
    const QString stored = secretPrefix + secret;
    const auto outcome = runJob(
        [service, key, stored]() -> QKeychain::Job * {
            auto *job = new QKeychain::WritePasswordJob(service);
            job->setKey(key);
            job->setTextData(stored);
            return job;
        },
        mTimeoutMs);
    if (!outcome || outcome->error != QKeychain::NoError) {
        logFailure("write", service, key, outcome);
        return false;
    }
    return true;
}

bool KeychainCredentialStore::remove(const QString &service, const QString &key)
{
    const auto outcome = runJob(
        [service, key]() -> QKeychain::Job * {
            auto *job = new QKeychain::DeletePasswordJob(service);
            job->setKey(key);
            return job;
        },
        mTimeoutMs);
    if (outcome && (outcome->error == QKeychain::NoError || outcome->error == QKeychain::EntryNotFound))
        return true;
    logFailure("remove", service, key, outcome);
    return false;
}

bool KeychainCredentialStore::probe(int timeoutMs)
{
    KeychainCredentialStore store(timeoutMs);
    const QString service = QStringLiteral("dravik");
    const QString key = QStringLiteral("keychain-probe");
    const QString value = QStringLiteral("probe");
    if (!store.write(service, key, value))
        return false;
    const bool readBack = store.read(service, key) == value;
    return store.remove(service, key) && readBack;
}

} // namespace platform
