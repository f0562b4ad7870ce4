/*
 * Decides whether a request belongs to a scripted route and hands out its answer. matches() reads
 * only members fixed at construction and takes no lock; the answers, handler and hit count change
 * under one mutex. Call take() once per request and only after a match, since it counts a hit. It
 * returns a callable, so a handler runs with the mutex released and may itself use the route.
 */
#include "FakeRoute.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

FakeRoute::FakeRoute(const QByteArray &method, const QString &host, const QString &path, Match match)
    : mMethod(method.toUpper()), mHost(host.toLower()), mPath(path), mMatch(match)
{
    if (mMatch == Regex) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        mPattern.reset(icu::RegexPattern::compile(toUnicode(mPath), parseError, status));
        if (U_FAILURE(status)) {
            qWarning("FakeRoute: bad expression %s: %s", qPrintable(mPath), u_errorName(status));
            // isValid() and matches() both test for a null pattern, so a failed compile must leave
            // none behind.
            mPattern.reset();
        }
    }
}

FakeRoute::~FakeRoute() = default;

FakeRoute &FakeRoute::respond(const FakeResponse &response)
{
    return respondSequence({response});
}

FakeRoute &FakeRoute::respondSequence(const QList<FakeResponse> &responses)
{
    QMutexLocker lock(&mMutex);
    mResponses = responses;
    mHandler = nullptr;
    return *this;
}

FakeRoute &FakeRoute::handle(Handler handler)
{
    QMutexLocker lock(&mMutex);
    mResponses.clear();
    mHandler = std::move(handler);
    return *this;
}

int FakeRoute::hits() const
{
    QMutexLocker lock(&mMutex);
    return mHits;
}

bool FakeRoute::isValid() const
{
    return mMatch != Regex || mPattern != nullptr;
}

bool FakeRoute::matches(const FakeRequest &request, QStringList *captures) const
{
    if (!mMethod.isEmpty() && request.method() != mMethod)
        return false;
    if (!mHost.isEmpty() && request.host() != mHost)
        return false;
    // Latin-1 maps each byte to one character, so the percent-encoded path is compared unchanged:
    // a route for "%C4%E3" must be written in just that form.
    const QString path = QString::fromLatin1(request.path());
    switch (mMatch) {
    case Exact:
        return path == mPath;
    case Prefix:
        return path.startsWith(mPath);
    case Regex: {
        if (!mPattern)
            return false;
        UErrorCode status = U_ZERO_ERROR;
        // The ICU matcher refers to this string without copying it, so it must be a named variable
        // that outlives the matcher.
        const icu::UnicodeString subject = toUnicode(path);
        std::unique_ptr<icu::RegexMatcher> matcher(mPattern->matcher(subject, status));
        if (U_FAILURE(status) || !matcher->matches(status) || U_FAILURE(status))
            return false;
        if (captures) {
            captures->clear();
            // Group 0 is the whole match and is left out, so captures[0] is group 1.
            for (int32_t group = 1; group <= matcher->groupCount(); ++group)
                captures->append(fromUnicode(matcher->group(group, status)));
        }
        return true;
    }
    }
    return false;
}

FakeRoute::Handler FakeRoute::take()
{
    QMutexLocker lock(&mMutex);
    const int hit = mHits++;
    if (mHandler)
        return mHandler;
    if (mResponses.isEmpty())
        return [](const FakeRequest &) { return FakeResponse(); };
    // With two answers, hits 0, 1, 2 and 3 get answers 0, 1, 1 and 1.
    const FakeResponse response = mResponses.at(qMin<qsizetype>(hit, mResponses.size() - 1));
    return [response](const FakeRequest &) { return response; };
}
