/*
 * Puts process-wide settings in place for a test and restores them, and lets tests wait, read
 * files and scan folders. The scoped types save the old value when made and write it back when
 * they end, so two of them on the same setting have to nest: the later one ends first. Waiting
 * runs the event loop on the calling thread until a condition holds, and the next-turn check is
 * built on that. The pool hold blocks the worker threads with tasks that share its semaphores.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPixmap>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <sys/stat.h>

namespace test {

ScopedHome::ScopedHome()
{
    // A variable that is unset leaves mPrevious empty; one set to an empty string does not. The
    // destructor tells the two apart and unsets only the first.
    if (qEnvironmentVariableIsSet("DRAVIK_HOME"))
        mPrevious = qgetenv("DRAVIK_HOME");
    qputenv("DRAVIK_HOME", mDir.path().toUtf8());
}

ScopedHome::~ScopedHome()
{
    if (mPrevious)
        qputenv("DRAVIK_HOME", *mPrevious);
    else
        qunsetenv("DRAVIK_HOME");
}

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value) : mName(name)
{
    if (qEnvironmentVariableIsSet(name))
        mPrevious = qgetenv(name);
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (mPrevious)
        qputenv(mName.constData(), *mPrevious);
    else
        qunsetenv(mName.constData());
}

ScopedApplicationProxy::ScopedApplicationProxy(const QNetworkProxy &proxy)
    : mPrevious(QNetworkProxy::applicationProxy())
{
    QNetworkProxy::setApplicationProxy(proxy);
}

ScopedApplicationProxy::~ScopedApplicationProxy()
{
    reset();
}

void ScopedApplicationProxy::reset()
{
    if (!mPrevious)
        return;
    QNetworkProxy::setApplicationProxy(*mPrevious);
    // Emptied so that the destructor, after an explicit reset(), leaves alone a proxy set in
    // between.
    mPrevious.reset();
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is asked before the deadline, so one that already holds gives true even with a
    // timeout of 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() returns at once when nothing is pending; without the sleep the loop
        // would keep a core busy.
        QThread::msleep(1);
    }
    return true;
}

bool nextTurnPassed()
{
    bool passed = false;
    // Ends before `passed` does and takes the timer's call with it, so a call that misses the
    // timeout can't write to a dead variable.
    QObject context;
    QTimer::singleShot(0, &context, [&passed] { passed = true; });
    return waitUntil([&passed] { return passed; });
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString path = QDir(QStringLiteral(DRAVIK_TEST_OUTPUT_DIR)).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

QStringList entriesOpenToOthers(const QString &root)
{
    QStringList open;
    const auto check = [&open, &root](const QString &path) {
        struct stat info;
        // lstat() looks at a link itself, whose mode says nothing about its target, so links are
        // left out, as is an entry that can't be examined.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISLNK(info.st_mode))
            return;
        // 07777 keeps the setuid, setgid and sticky bits: a folder of mode 02700 is listed too,
        // with "2700" after its path.
        const unsigned mode = info.st_mode & 07777;
        const unsigned wanted = S_ISDIR(info.st_mode) ? 0700 : 0600;
        if (mode != wanted)
            open.append(QDir(root).relativeFilePath(path) + QStringLiteral(" %1").arg(mode, 4, 8, QLatin1Char('0')));
    };
    check(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        check(it.next());
    return open;
}

ScopedUmask::ScopedUmask(unsigned mask) : mPrevious(::umask(mask)) {}

ScopedUmask::~ScopedUmask()
{
    ::umask(mPrevious);
}

HeldPool::HeldPool() : mThreads(QThreadPool::globalInstance()->maxThreadCount())
{
    // Each task takes one thread and blocks there. The constructor returns once all have started,
    // so work already on the pool must be able to finish without this thread.
    for (int i = 0; i < mThreads; ++i) {
        QThreadPool::globalInstance()->start([state = mState] {
            state->started.release();
            state->release.acquire();
        });
    }
    // Once each thread holds one, nothing else runs.
    mState->started.acquire(mThreads);
}

HeldPool::~HeldPool()
{
    release();
}

void HeldPool::release()
{
    // A second call, such as the destructor's after an explicit release(), adds no further
    // permits.
    if (std::exchange(mReleased, true))
        return;
    mState->release.release(mThreads);
}

QStringList sourcesMatching(const QRegularExpression &pattern, const QStringList &exempt)
{
    QStringList matching;
    QDirIterator files(QStringLiteral(DRAVIK_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        if (std::any_of(exempt.begin(), exempt.end(), [&](const QString &part) { return path.contains(part); }))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "can't read " << path.toStdString();
            continue;
        }
        ++read;
        if (pattern.match(QString::fromUtf8(file.readAll())).hasMatch())
            matching.append(path);
    }
    // Tells "nothing matches" from "nothing was looked at"; exempt and unreadable files don't
    // count as read.
    EXPECT_GT(read, 0) << "the sources were not found";
    return matching;
}

} // namespace test
