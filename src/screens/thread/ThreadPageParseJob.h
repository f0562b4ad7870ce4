#pragma once

#include "forum/model/BBSModel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class BBSContentParser;

// One page of a thread read off the interface thread.
//
// The page's bytes go into a content parser made and set up on the thread
// that makes the job (the screen's parser hooks run there, and what the
// parse reads of the settings and the hosts is taken there when the job
// starts); a worker of the application's thread pool loads them and asks
// the getters the thread screen reads (links, floors, title and counts,
// starter), then releases the parsed document, which for a page of
// thousands of floors is tens of megabytes, and hands the freed heap back
// to the system. `finished` comes on the job's thread with the reading. A
// job deleted before it finishes drops its reading unseen (unread when the
// pool has not started it); the worker ends on its own.
//
//   auto *job = new ThreadPageParseJob(std::move(parser), std::move(bytes), access, reply, this);
//   connect(job, &ThreadPageParseJob::finished, this, [this, job] { use(job->takeReading()); });
//   job->start();
class ThreadPageParseJob : public QObject
{
    Q_OBJECT
public:
    struct Reading
    {
        // Null when the bytes could not be loaded.
        std::unique_ptr<BBSContentParser> parser;
        BBSLinkPtr links;
        std::optional<QList<BBSPostPtr>> posts;
        QString title;
        // The counts passed in, replaced by those the page shows.
        quint64 access = 0;
        quint64 reply = 0;
        BBSPostPtr owner;
    };

    // `access` and `reply` are the thread's counts so far.
    // The bytes are the job's: moved in, they are freed on the worker as
    // soon as they are decoded.
    ThreadPageParseJob(std::unique_ptr<BBSContentParser> parser, QByteArray data, quint64 access, quint64 reply,
                       QObject *parent = nullptr);
    ~ThreadPageParseJob() override;

    void start();
    bool isRunning() const { return mStarted && !mFinished; }
    // The reading, once `finished` has come; taken once. Its floors are
    // all the page's, those handed ahead too.
    Reading takeReading();
    // The floors read since the last take, once `floorsAhead` has come: the
    // first take also holds the links, title, counts and starter (no
    // parser). A long page hands its first floors ahead while the rest are
    // read; `finished` follows all the same.
    Reading takeFloorsAhead();

Q_SIGNALS:
    void floorsAhead();
    void finished();

private:
    struct Work;
    std::shared_ptr<Work> mWork;
    bool mStarted = false;
    bool mFinished = false;
};
