#include "screens/thread/ThreadPageParseJob.h"

#include "forum/model/BBSLink.h"
#include "forum/model/BBSPost.h"
#include "forum/parsers/BBSContentParser.h"
#include "forum/rules/BBSParserCenter.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/PoolWork.h"

#include <QMutex>
#include <QThread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Hands the heap's free pages back to the system. glibc keeps what is freed
// for the next allocation of the same thread's heap: the answer's buffers
// freed on the interface thread, and the page's bytes, text and tree freed
// here, would otherwise stay resident beside what is built next. A trim
// walks every arena of the process, a millisecond or two each time, which
// only a large page repays: an ordinary page of a hundred floors frees a
// few hundred kilobytes, which the next allocations take again anyway, and
// three trims were a tenth of its opening.
constexpr qsizetype kTrimPageBytes = 512 * 1024;

// Floors handed to the screen ahead of the rest of a long page, at a time:
// the page shows them while the rest are read.
constexpr qsizetype kFloorsAhead = 100;

void returnFreeHeap(bool largePage)
{
#ifdef __GLIBC__
    if (largePage)
        malloc_trim(0);
#else
    Q_UNUSED(largePage);
#endif
}

} // namespace

struct ThreadPageParseJob::Work
{
    QByteArray data;
    Reading reading;
    // The hosts as they were when the job started: the settings are not
    // read on the pool.
    ServiceHosts::Snapshot hosts;
    // Where the page's objects go to live.
    QThread *home = nullptr;
    // The job, to hand floors ahead to; read under the lock while not
    // abandoned.
    ThreadPageParseJob *job = nullptr;
    QMutex lock;
    // The job went before its reading was handed over.
    bool abandoned = false;
    // The reading's objects live on the job's thread.
    bool moved = false;
    // Floors read ahead of the rest and not yet taken, and whether the page's
    // links, title, counts and starter went with earlier ones.
    Reading ahead;
    bool aheadPending = false;
    bool headHanded = false;

    // Objects made here go to live on the job's thread; those handed ahead
    // are there already.
    void moveHome(QObject *object)
    {
        if (object && object->thread() == QThread::currentThread())
            object->moveToThread(home);
    }

    void handAhead(const QList<BBSPostPtr> &floors)
    {
        const QMutexLocker locker(&lock);
        if (abandoned)
            return;
        if (!headHanded) {
            headHanded = true;
            reading.owner = reading.parser->getOwner();
            moveHome(reading.links.data());
            moveHome(reading.owner.data());
            ahead.links = reading.links;
            ahead.title = reading.title;
            ahead.access = reading.access;
            ahead.reply = reading.reply;
            ahead.owner = reading.owner;
        }
        if (!ahead.posts)
            ahead.posts.emplace();
        for (const BBSPostPtr &post : floors) {
            moveHome(post.data());
            ahead.posts->append(post);
        }
        if (std::exchange(aheadPending, true))
            return;
        // Posted under the lock: a job going now has not begun to, and its
        // going removes the call.
        QMetaObject::invokeMethod(job, [job = job] { Q_EMIT job->floorsAhead(); }, Qt::QueuedConnection);
    }

    void run()
    {
        const ServiceHosts::Pin pin(hosts);
        BBSContentParser *parser = reading.parser.get();
        const bool large = data.size() >= kTrimPageBytes;
        returnFreeHeap(large);
        // The bytes go once they are decoded, the decoded page once it is
        // parsed: the floors are built beside the tree alone.
        const bool loaded = parser->loadGBKData(std::move(data));
        returnFreeHeap(large);
        if (!loaded) {
            reading.parser.reset();
            return;
        }
        reading.links = parser->getLinkInfo();
        reading.title = parser->getPostsTitleAndPostsReplyInfo(&reading.access, &reading.reply);
        reading.posts = parser->getAllPostAhead(kFloorsAhead, [this](const QList<BBSPostPtr> &floors) {
            handAhead(floors);
        });
        // The starter as it was handed ahead, if it was (both on this thread).
        if (!headHanded)
            reading.owner = parser->getOwner();
        parser->releaseDocument();
        returnFreeHeap(large);
        // The page's objects were made here and live on with the screen;
        // those of a job that went die here.
        const QMutexLocker locker(&lock);
        if (abandoned)
            return;
        moveHome(reading.links.data());
        moveHome(reading.owner.data());
        if (reading.posts) {
            for (const BBSPostPtr &post : std::as_const(*reading.posts))
                moveHome(post.data());
        }
        moved = true;
    }
};

ThreadPageParseJob::ThreadPageParseJob(std::unique_ptr<BBSContentParser> parser, QByteArray data, quint64 access,
                                       quint64 reply, QObject *parent)
    : QObject(parent), mWork(std::make_shared<Work>())
{
    mWork->data = std::move(data);
    mWork->reading.parser = std::move(parser);
    mWork->reading.access = access;
    mWork->reading.reply = reply;
}

ThreadPageParseJob::~ThreadPageParseJob()
{
    // A reading already moved here is dropped here, and so are floors
    // handed ahead and not taken; one still being made goes with the worker
    // (its floors handed ahead are plain objects, with nothing of this
    // thread's to stop).
    Reading dropped;
    Reading droppedAhead;
    const QMutexLocker locker(&mWork->lock);
    mWork->abandoned = true;
    droppedAhead = std::move(mWork->ahead);
    if (mWork->moved)
        dropped = std::move(mWork->reading);
}

void ThreadPageParseJob::start()
{
    if (mStarted)
        return;
    mStarted = true;
    mWork->home = thread();
    mWork->job = this;
    // What the parser would read of the settings is taken here.
    if (BBSContentParser *parser = mWork->reading.parser.get())
        parser->takeSettings();
    mWork->hosts = ServiceHosts::snapshot();
    // The rule centre is made on this thread, where its refresh answers.
    BBSParserCenter::shareInstance();
    platform::PoolWork::start(
        this,
        [work = mWork] {
            if (work->reading.parser)
                work->run();
        },
        [this] {
            mFinished = true;
            Q_EMIT finished();
        });
}

ThreadPageParseJob::Reading ThreadPageParseJob::takeFloorsAhead()
{
    const QMutexLocker locker(&mWork->lock);
    mWork->aheadPending = false;
    return std::exchange(mWork->ahead, Reading());
}

ThreadPageParseJob::Reading ThreadPageParseJob::takeReading()
{
    if (!mFinished)
        return {};
    return std::move(mWork->reading);
}
