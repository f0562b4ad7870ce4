#pragma once

#include <QByteArray>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace test {

// Points DRAVIK_HOME at a fresh temporary folder for its lifetime, and
// puts the old value back afterwards.
class ScopedHome
{
public:
    ScopedHome();
    ~ScopedHome();
    ScopedHome(const ScopedHome &) = delete;
    ScopedHome &operator=(const ScopedHome &) = delete;

    QString path() const { return mDir.path(); }

private:
    QTemporaryDir mDir;
    std::optional<QByteArray> mPrevious;
};

// Sets an environment variable for its lifetime.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    QByteArray mName;
    std::optional<QByteArray> mPrevious;
};

// Makes `proxy` the application proxy, and puts back the one it found on
// reset() or at its end, whichever comes first (once: a later reset() does
// nothing).
class ScopedApplicationProxy
{
public:
    explicit ScopedApplicationProxy(const QNetworkProxy &proxy);
    ~ScopedApplicationProxy();
    ScopedApplicationProxy(const ScopedApplicationProxy &) = delete;
    ScopedApplicationProxy &operator=(const ScopedApplicationProxy &) = delete;

    void reset();

private:
    std::optional<QNetworkProxy> mPrevious;
};

// Spins the event loop until `done` answers true or `timeoutMs` passes.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// Spins the event loop until the calls queued now for its next turn (and
// the events already posted) have run: how a test sees that something late
// did not come.
bool nextTurnPassed();

// Reads a whole file; empty when it can't be read.
QByteArray readFile(const QString &path);

#ifdef DRAVIK_FIXTURE_DIR
// Reads a file of the calling test program's fixtures/ folder.
inline QByteArray readFixture(const QString &name)
{
    return readFile(QStringLiteral(DRAVIK_FIXTURE_DIR "/") + name);
}
#endif

// Saves a picture of `widget` as test-output/<name>.png for people to look at.
QString saveScreenshot(QWidget *widget, const QString &name);

// The entries below `root` (the folder itself included) that are not their
// owner's alone: a folder other than 0700, a file other than 0600. Each as
// its path below root and its mode in octal.
QStringList entriesOpenToOthers(const QString &root);

// Sets the process's umask for its lifetime (a test's files are then made as
// a user's usual 022 would make them).
class ScopedUmask
{
public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    unsigned mPrevious;
};

// Holds every thread of the application's thread pool until release() (or
// its end), so that work handed to the pool meanwhile waits in its queue:
// how a test puts something between the hand-over and the work.
class HeldPool
{
public:
    HeldPool();
    ~HeldPool();
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

    void release();

private:
    // Shared with the threads held: a thread may reach its wait only after
    // the hold has gone.
    struct State
    {
        QSemaphore started;
        QSemaphore release;
    };
    std::shared_ptr<State> mState = std::make_shared<State>();
    int mThreads = 0;
    bool mReleased = false;
};

// The program's own sources (src/, .cpp and .h) whose text matches
// `pattern`, but for those whose path contains one of `exempt`. A failure
// when no source could be read.
QStringList sourcesMatching(const QRegularExpression &pattern, const QStringList &exempt);

} // namespace test
