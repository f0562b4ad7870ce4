#pragma once

#include "FakeRequest.h"
#include "FakeResponse.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

// One scripted route of the fake service: which requests it takes (method,
// host, path) and how it answers them. Shared between the test, which
// scripts it and reads its hit count, and the service thread, which answers
// through it; every member is thread-safe.
class FakeRoute
{
public:
    enum Match {
        Exact,  // the path equals `path`
        Prefix, // the path starts with `path`
        Regex,  // the whole path matches the ICU expression `path`
    };
    // Runs on the service's thread: what it reads of the test's state must be
    // safe to read from there.
    using Handler = std::function<FakeResponse(const FakeRequest &)>;

    // An empty `method` or `host` takes any. Paths are compared as the client
    // encoded them, without the query.
    FakeRoute(const QByteArray &method, const QString &host, const QString &path, Match match = Exact);
    ~FakeRoute();
    FakeRoute(const FakeRoute &) = delete;
    FakeRoute &operator=(const FakeRoute &) = delete;

    // The same answer to every hit.
    FakeRoute &respond(const FakeResponse &response);
    // One answer per hit, in order; the last one repeats.
    FakeRoute &respondSequence(const QList<FakeResponse> &responses);
    // Answers each hit by calling `handler`.
    FakeRoute &handle(Handler handler);

    // How many requests the route has taken.
    int hits() const;

    QByteArray method() const { return mMethod; }
    QString host() const { return mHost; }
    QString path() const { return mPath; }
    Match match() const { return mMatch; }
    // False when a Regex route's expression does not compile (it takes nothing).
    bool isValid() const;

    // For the service: whether the route takes `request`, with the groups of
    // a Regex route in `captures`.
    bool matches(const FakeRequest &request, QStringList *captures) const;
    // For the service: counts a hit and says how to answer it.
    Handler take();

private:
    const QByteArray mMethod;
    const QString mHost;
    const QString mPath;
    const Match mMatch;
    std::unique_ptr<icu::RegexPattern> mPattern;

    mutable QMutex mMutex;
    QList<FakeResponse> mResponses;
    Handler mHandler;
    int mHits = 0;
};
