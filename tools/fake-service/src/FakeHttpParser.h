#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// Takes HTTP/1.1 requests off the front of a connection's input buffer.
// Bodies come with Content-Length or chunked transfer coding.
class FakeHttpParser
{
public:
    enum class Result { NeedMore, Complete, Error };

    struct Message
    {
        QByteArray method;
        QByteArray target;
        QByteArray version;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    static constexpr qsizetype MaxHeaderBytes = 64 * 1024;
    static constexpr qsizetype MaxBodyBytes = 256 * 1024 * 1024;

    // On Complete, moves one request from `buffer` into `message`. On Error,
    // `errorStatus` is the status to answer with before closing.
    static Result parse(QByteArray &buffer, Message &message, int &errorStatus);

private:
    // Decodes a chunked body starting at `start`; NeedMore until the last
    // chunk and trailers are in, then sets `end` just past them.
    static Result decodeChunked(const QByteArray &buffer, qsizetype start, QByteArray &body,
                                qsizetype &end, int &errorStatus);
};
