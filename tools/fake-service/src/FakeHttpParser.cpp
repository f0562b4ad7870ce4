/*
 * Cuts one HTTP request at a time from a growing input buffer and keeps no state between calls.
 * While a request is incomplete the buffer keeps its bytes, apart from leading blank lines, so the
 * caller appends what arrives next and calls again, and parsing restarts from the request line.
 * The head is checked before the body is looked for, and a chunked body is decoded into a local
 * message. The caller's message changes on Complete alone.
 */
#include "FakeHttpParser.h"

namespace {

// Used for the method and the header names. Bytes from 128 up fail on either kind of char: as
// negative values they are below the space, as unsigned ones they are above 126.
bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c <= ' ' || c >= 127 || QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

} // namespace

FakeHttpParser::Result FakeHttpParser::parse(QByteArray &buffer, Message &message, int &errorStatus)
{
    // Blank lines between requests are allowed before a request line.
    qsizetype start = 0;
    while (buffer.mid(start, 2) == "\r\n")
        start += 2;
    if (start > 0)
        buffer.remove(0, start);

    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // Without this limit a client that does not end its head would make the buffer grow
        // without bound.
        if (buffer.size() > MaxHeaderBytes) {
            errorStatus = 431;
            return Result::Error;
        }
        return Result::NeedMore;
    }
    // The end of the head can also arrive in the same read that passes the limit, so the size is
    // checked again here.
    if (headEnd > MaxHeaderBytes) {
        errorStatus = 431;
        return Result::Error;
    }

    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // Splitting on single spaces makes a doubled space yield four parts, which is refused with
    // 400.
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty()
        || !requestLine[2].startsWith("HTTP/1.")) {
        errorStatus = 400;
        return Result::Error;
    }
    Message out;
    out.method = requestLine[0];
    out.target = requestLine[1];
    out.version = requestLine[2];

    qsizetype contentLength = 0;
    bool hasContentLength = false;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype colon = line.indexOf(':');
        // An empty name, a line without a colon and a name with a space before the colon, as in
        // "Host : x", are all refused.
        if (colon <= 0 || !isToken(line.left(colon))) {
            errorStatus = 400;
            return Result::Error;
        }
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        out.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qlonglong length = value.toLongLong(&ok);
            // A repeated Content-Length is accepted when it names the same number; 5 and then 6
            // gives 400, since the end of the body would be ambiguous.
            if (!ok || length < 0 || (hasContentLength && length != contentLength)) {
                errorStatus = 400;
                return Result::Error;
            }
            // Refused on the announced length, before any of the body has to be buffered.
            if (length > MaxBodyBytes) {
                errorStatus = 413;
                return Result::Error;
            }
            contentLength = qsizetype(length);
            hasContentLength = true;
        } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
            if (value.compare("chunked", Qt::CaseInsensitive) != 0) {
                errorStatus = 501;
                return Result::Error;
            }
            chunked = true;
        }
    }

    const qsizetype bodyStart = headEnd + 4;
    qsizetype end = bodyStart;
    if (chunked) {
        // Chunked coding wins over a Content-Length.
        const Result result = decodeChunked(buffer, bodyStart, out.body, end, errorStatus);
        if (result != Result::Complete)
            return result;
    } else {
        if (buffer.size() - bodyStart < contentLength)
            return Result::NeedMore;
        out.body = buffer.mid(bodyStart, contentLength);
        end = bodyStart + contentLength;
    }
    // Removes just this request; bytes of a pipelined next one stay at the front for the following
    // call.
    buffer.remove(0, end);
    message = std::move(out);
    return Result::Complete;
}

FakeHttpParser::Result FakeHttpParser::decodeChunked(const QByteArray &buffer, qsizetype start,
                                                     QByteArray &body, qsizetype &end, int &errorStatus)
{
    // For "4\r\nWiki\r\n0\r\n\r\n" at offset 0, the data starts at 3 and the next size line at 9;
    // the zero chunk's empty trailer line is at 12, so end becomes 14.
    qsizetype pos = start;
    for (;;) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return Result::NeedMore;
        QByteArray sizeText = buffer.mid(pos, lineEnd - pos);
        const qsizetype extension = sizeText.indexOf(';');
        if (extension >= 0)
            sizeText.truncate(extension);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
            errorStatus = 400;
            return Result::Error;
        }
        if (body.size() + size > MaxBodyBytes) {
            errorStatus = 413;
            return Result::Error;
        }
        pos = lineEnd + 2;
        if (size == 0) {
            // Trailers (ignored) up to an empty line.
            for (;;) {
                const qsizetype trailerEnd = buffer.indexOf("\r\n", pos);
                if (trailerEnd < 0)
                    return Result::NeedMore;
                const bool last = trailerEnd == pos;
                pos = trailerEnd + 2;
                if (last) {
                    end = pos;
                    return Result::Complete;
                }
            }
        }
        // Waits for the data together with its closing line break, so that the check below does
        // not take a missing break for a wrong one.
        if (buffer.size() < pos + size + 2)
            return Result::NeedMore;
        if (buffer.mid(pos + size, 2) != "\r\n") {
            errorStatus = 400;
            return Result::Error;
        }
        body.append(buffer.constData() + pos, size);
        pos += size + 2;
    }
}
