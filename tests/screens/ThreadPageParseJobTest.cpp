/*
 * Runs page-parsing jobs over generated GBK thread pages and checks which thread reads the bytes,
 * what comes back and what is dropped when a job goes early. Each job takes a parser from the
 * fixture and bytes, mostly from threadBytes(); the parser reports through two atomics in the
 * fixture, which therefore has to outlive it. Results are pulled, not pushed: takeFloorsAhead()
 * inside the floorsAhead handler, takeReading() once finished has come.
 */
#include "screens/thread/ThreadPageParseJob.h"
#include "FakeCharset.h"
#include "ReaderTestPages.h"
#include "forum/model/BBSLink.h"
#include "forum/model/BBSPost.h"
#include "forum/parsers/dravikContentParser.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

using namespace readertest;

namespace {

// The forum's parser, telling where it read its bytes and when it went.
class WatchedParser : public dravikContentParser
{
public:
    // Both pointers are borrowed. The parser can outlive its job, so a test that drops a job waits
    // for mGone before the fixture and its atomics go.
    WatchedParser(std::atomic<QThread *> *readOn, std::atomic<bool> *gone) : mReadOn(readOn), mGone(gone) {}
    ~WatchedParser() override { mGone->store(true); }

    bool loadGBKData(QByteArray data) override
    {
        mReadOn->store(QThread::currentThread());
        return dravikContentParser::loadGBKData(std::move(data));
    }

private:
    std::atomic<QThread *> *mReadOn;
    std::atomic<bool> *mGone;
};

// Gives floors + 1 posts, because the starter's floor comes on top of the replies: threadBytes(3)
// reads as 4 posts, threadBytes(99) as 100.
QByteArray threadBytes(int floors)
{
    ThreadPage page;
    page.threadId = 7301;
    page.page = 2;
    page.total = 4;
    page.owner = Floor{QStringLiteral("楼主甲"), QStringLiteral("900"), QStringLiteral("2024-05-01 08:00:00"),
                       QStringLiteral("楼主的正文。")};
    for (int i = 1; i <= floors; ++i)
        page.floors.append(floor(i));
    return FakeCharset::encode(pageHtml(page), "gbk");
}

class ThreadPageParseJobTest : public ::testing::Test
{
protected:
    // The address carries the same thread id and page, 7301 and 2, that threadBytes() writes into
    // the page; change them together.
    std::unique_ptr<BBSContentParser> parser()
    {
        auto made = std::make_unique<WatchedParser>(&mReadOn, &mGone);
        made->setMHtmlUrl(address(QStringLiteral("free"), 7301, 2));
        return made;
    }

    // Runs a job to its end; false when it did not end in time.
    static bool finish(ThreadPageParseJob &job)
    {
        bool done = false;
        // Connected before start(), so the end of even a very short job is seen.
        QObject::connect(&job, &ThreadPageParseJob::finished, [&] { done = true; });
        job.start();
        return test::waitUntil([&] { return done; }, 10000);
    }

    std::atomic<QThread *> mReadOn{nullptr};
    std::atomic<bool> mGone{false};
};

} // namespace

TEST_F(ThreadPageParseJobTest, ReadsThePageOnAWorkerAndHandsItBackHere)
{
    // The 5 and 6 are the counts known beforehand. This page states its own, so the reading has to
    // show 1200 and 30 instead.
    ThreadPageParseJob job(parser(), threadBytes(3), 5, 6);
    ASSERT_TRUE(finish(job));
    // Needed beside the next check: a parser that was not asked to load leaves null here, which
    // also differs from the current thread.
    EXPECT_NE(mReadOn.load(), nullptr);
    EXPECT_NE(mReadOn.load(), QThread::currentThread());

    ThreadPageParseJob::Reading reading = job.takeReading();
    ASSERT_TRUE(reading.parser);
    ASSERT_TRUE(reading.posts);
    // The starter's floor and the three replies.
    ASSERT_EQ(reading.posts->size(), 4);
    // Index 3 is reply 3, since the starter sits at index 0 and replies are numbered from 1.
    EXPECT_EQ(reading.posts->at(3)->mContentString(),
              QStringLiteral("<div class=\"bbs-content\">第3楼的回复。</div>"));
    EXPECT_EQ(reading.posts->at(0)->rpUserName(), QStringLiteral("楼主甲"));
    EXPECT_EQ(reading.title, QStringLiteral("测试帖子"));
    EXPECT_EQ(reading.access, 1200u);
    EXPECT_EQ(reading.reply, 30u);
    ASSERT_TRUE(reading.links);
    EXPECT_EQ(reading.links->currentPage(), 2);
    EXPECT_EQ(reading.links->totalPage(), 4);

    // The page's objects live here; the document is gone, the reply fields
    // stay.
    EXPECT_EQ(reading.links->thread(), QThread::currentThread());
    for (const BBSPostPtr &post : std::as_const(*reading.posts))
        EXPECT_EQ(post->thread(), QThread::currentThread());
    EXPECT_FALSE(reading.parser->htmlReadly());
    EXPECT_EQ(reading.parser->getReplyParams()->value(QStringLiteral("params.artId")),
              QStringLiteral("7301"));
    EXPECT_FALSE(mGone.load());
}

TEST_F(ThreadPageParseJobTest, CountsThePageDoesNotShowStayAsGiven)
{
    ThreadPageParseJob job(
        parser(), FakeCharset::encode(QStringLiteral("<html><body><p>别的页面</p></body></html>"), "gbk"), 5,
        6);
    ASSERT_TRUE(finish(job));
    const ThreadPageParseJob::Reading reading = job.takeReading();
    ASSERT_TRUE(reading.parser);
    EXPECT_EQ(reading.access, 5u);
    EXPECT_EQ(reading.reply, 6u);
    // A page that loads but has no floors gives an empty list, not an unset one; the parser is
    // there too, unlike with bytes that fail to load.
    EXPECT_TRUE(reading.posts && reading.posts->isEmpty());
    EXPECT_FALSE(reading.owner);
}

TEST_F(ThreadPageParseJobTest, BytesThatDoNotLoadGiveNoParser)
{
    ThreadPageParseJob job(parser(), QByteArray(), 0, 0);
    ASSERT_TRUE(finish(job));
    EXPECT_FALSE(job.takeReading().parser);
    EXPECT_TRUE(mGone.load());
}

TEST_F(ThreadPageParseJobTest, AJobThatGoesFirstDropsItsReading)
{
    {
        // 400 floors give the worker enough to do that the job is still running when the block
        // ends and destroys it.
        ThreadPageParseJob job(parser(), threadBytes(400), 0, 0);
        job.start();
        EXPECT_TRUE(job.isRunning());
    }
    EXPECT_TRUE(test::waitUntil([&] { return mGone.load(); }, 10000));
}

// A long page's first floors come ahead of the rest, in runs, each handed
// over to live here; the reading at the end still holds every floor.
TEST_F(ThreadPageParseJobTest, ALongPageHandsItsFloorsAheadInOrder)
{
    ThreadPageParseJob job(parser(), threadBytes(350), 5, 6);
    QList<QList<BBSPostPtr>> runs;
    ThreadPageParseJob::Reading first;
    bool finished = false;
    QObject::connect(&job, &ThreadPageParseJob::floorsAhead, [&] {
        // The flag turns true only after finish() returns, so a run delivered later, for instance
        // while the short job below is waited for, fails here.
        EXPECT_FALSE(finished);
        ThreadPageParseJob::Reading part = job.takeFloorsAhead();
        ASSERT_TRUE(part.posts);
        EXPECT_FALSE(part.parser);
        for (const BBSPostPtr &post : std::as_const(*part.posts))
            EXPECT_EQ(post->thread(), QThread::currentThread());
        runs.append(*part.posts);
        if (runs.size() == 1)
            first = std::move(part);
        else
            EXPECT_TRUE(part.title.isNull());
    });
    ASSERT_TRUE(finish(job));
    finished = true;

    ASSERT_FALSE(runs.isEmpty());
    // The page's head comes with the first run.
    EXPECT_EQ(first.title, QStringLiteral("测试帖子"));
    EXPECT_EQ(first.access, 1200u);
    ASSERT_TRUE(first.links);
    EXPECT_EQ(first.links->totalPage(), 4);
    EXPECT_EQ(first.links->thread(), QThread::currentThread());

    const ThreadPageParseJob::Reading reading = job.takeReading();
    ASSERT_TRUE(reading.posts);
    ASSERT_EQ(reading.posts->size(), 351);
    EXPECT_EQ(reading.links, first.links);
    qsizetype at = 0;
    // Joined together, the runs must be the beginning of the full reading, compared by pointer:
    // the same post objects, not equal copies. With at least 100 floors a run and fewer than 351
    // in all, there can be three runs at most.
    for (const QList<BBSPostPtr> &run : std::as_const(runs)) {
        EXPECT_GE(run.size(), 100);
        for (const BBSPostPtr &post : run)
            EXPECT_EQ(post, reading.posts->at(at++));
    }
    // The last floors come only with the whole reading.
    EXPECT_LT(at, reading.posts->size());
    EXPECT_EQ(reading.posts->last()->thread(), QThread::currentThread());

    // A page of a run or less hands nothing ahead.
    ThreadPageParseJob short_(parser(), threadBytes(99), 0, 0);
    bool ahead = false;
    QObject::connect(&short_, &ThreadPageParseJob::floorsAhead, [&] { ahead = true; });
    ASSERT_TRUE(finish(short_));
    EXPECT_FALSE(ahead);
    EXPECT_EQ(short_.takeReading().posts->size(), 100);
}

// A job that goes once its first floors have come drops the rest unseen.
TEST_F(ThreadPageParseJobTest, AJobThatGoesWhileHandingFloorsAheadDropsTheRest)
{
    // On the heap because the handler deletes the job from inside its own signal. After that
    // delete the handler must not touch the job again.
    auto *job = new ThreadPageParseJob(parser(), threadBytes(3000), 0, 0);
    int runs = 0;
    QObject::connect(job, &ThreadPageParseJob::floorsAhead, [&] {
        ++runs;
        job->takeFloorsAhead();
        delete job;
    });
    job->start();
    // The parser's end shows that the dropped work is over. Only then does flushing the posted
    // events prove anything: a second run still queued would raise the count to 2.
    ASSERT_TRUE(test::waitUntil([&] { return mGone.load(); }, 20000));
    // Whatever the worker posted before it ended is delivered by now.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(runs, 1);
}
