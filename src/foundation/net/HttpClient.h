#pragma once

#include <QtGlobal>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The network access managers that requests use by default: one per thread,
// made on first use and dropped when the thread ends, so a worker thread's
// synchronous requests never touch the main thread's manager. Managers use
// the application proxy (the fake service in tests and `make run`).
class HttpClient
{
public:
    using ManagerSetup = std::function<void(QNetworkAccessManager *)>;

    // The calling thread's manager.
    static QNetworkAccessManager *threadManager();

    // Runs on every manager made from now on, on the thread that owns it
    // (e.g. to give it the process-wide cookie store). Managers made already
    // are left as they are.
    static void setManagerSetup(ManagerSetup setup);

    // The one rule of every byte limit on an answer: whether `bytes` (the
    // length it announced, what has arrived of it, or its whole body) is
    // past `maxBytes`. A negative limit is none.
    static bool isTooLong(qint64 bytes, qint64 maxBytes);
    // Aborts the reply as soon as its body is announced (Content-Length) or
    // found (by what has arrived) to be longer than `maxBytes`: it then ends
    // with OperationCanceledError, a failed download, answerTooLong() is
    // true, and no more of it is read.
    static void limitAnswer(QNetworkReply *reply, qint64 maxBytes);
    // Whether limitAnswer() stopped the reply for its length.
    static bool answerTooLong(const QNetworkReply *reply);
    // The body of a finished reply, answered with any status; empty for a
    // transport failure (a broken connection, a time-out, a cancel, an abort
    // past the limit), whatever bytes came before it, and for a body longer
    // than `maxBytes`.
    static QByteArray answerBody(QNetworkReply *reply, qint64 maxBytes);
};
