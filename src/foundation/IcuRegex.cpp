/*
 * Compiles ICU patterns once, keeps them in a process-wide table and runs searches over QString
 * text. Constructing an expression fetches the shared compiled form, which isn't changed after it
 * enters the table, so threads can use it together. Each operation then builds its own Search, a
 * matcher bound to the text's buffer, and turns what it finds into offsets, pieces or a new
 * string. Failures don't throw: they end in a null pattern or a failed ICU status, which the
 * methods turn into a neutral answer.
 */
#include "foundation/IcuRegex.h"

#include <QDebug>
#include <QHash>
#include <QMutex>

#include <unicode/regex.h>
#include <unicode/utext.h>

// One cache entry, also made for a pattern that fails to compile: then `pattern` is null, `error`
// holds the reason and `groups` stays -1.
struct IcuRegex::Compiled
{
    std::unique_ptr<icu::RegexPattern> pattern;
    QString error;
    int groups = -1;
};

namespace {

using Key = QPair<QString, int>;

// Patterns from code are constants and those from the rule file are few, so
// the cache stays small; the cap only guards against a caller that builds
// patterns from page text.
constexpr qsizetype kCacheCap = 4096;

QMutex &cacheMutex()
{
    // Local statics are built on first use, so a global IcuRegex in another source file can be
    // constructed before main() without finding an unbuilt mutex or table.
    static QMutex mutex;
    return mutex;
}

// Callers must hold cacheMutex() for as long as they use the table or an iterator into it.
QHash<Key, std::shared_ptr<const IcuRegex::Compiled>> &cache()
{
    static QHash<Key, std::shared_ptr<const IcuRegex::Compiled>> table;
    return table;
}

uint32_t icuFlags(IcuRegex::Options options)
{
    // Translated one by one because the Option values aren't ICU's own bit values.
    uint32_t flags = 0;
    if (options & IcuRegex::CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & IcuRegex::DotMatchesAll)
        flags |= UREGEX_DOTALL;
    if (options & IcuRegex::MultiLine)
        flags |= UREGEX_MULTILINE;
    if (options & IcuRegex::Comments)
        flags |= UREGEX_COMMENTS;
    return flags;
}

// Looks up, compiles, then stores, taking the lock twice so that a slow compile doesn't hold up
// other threads. Failed patterns are stored too, so a bad one isn't compiled again on each use.
std::shared_ptr<const IcuRegex::Compiled> compile(const QString &pattern, IcuRegex::Options options)
{
    const Key key(pattern, int(options));
    {
        QMutexLocker lock(&cacheMutex());
        auto found = cache().constFind(key);
        if (found != cache().constEnd())
            return found.value();
    }

    auto compiled = std::make_shared<IcuRegex::Compiled>();
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    // Borrows the QString's characters without copying; `false` means ICU must go by the length
    // and not rely on a closing NUL.
    const icu::UnicodeString source(false, reinterpret_cast<const UChar *>(pattern.utf16()),
                                    int32_t(pattern.size()));
    compiled->pattern.reset(icu::RegexPattern::compile(source, icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !compiled->pattern) {
        // isValid() looks only at this pointer, so it must be null after any failure.
        compiled->pattern.reset();
        compiled->error = QStringLiteral("%1 at offset %2")
                              .arg(QString::fromLatin1(u_errorName(status)))
                              .arg(parseError.offset);
    } else {
        // The group count is asked of a matcher, so a throwaway one is made here. For
        // `(\d+)-(\d+)` it gives 2, the whole match not counted.
        std::unique_ptr<icu::RegexMatcher> probe(compiled->pattern->matcher(status));
        compiled->groups = probe ? probe->groupCount() : 0;
    }

    QMutexLocker lock(&cacheMutex());
    // Emptying the whole table is harmless to expressions in use, as each holds its own shared_ptr
    // to its compiled form.
    if (cache().size() >= kCacheCap)
        cache().clear();
    // Another thread may have compiled the same pattern meanwhile; either
    // copy is fine, keep the first so that everyone shares one.
    auto inserted = cache().constFind(key);
    if (inserted != cache().constEnd())
        return inserted.value();
    cache().insert(key, compiled);
    return compiled;
}

QString fromUnicodeString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// A matcher over a QString's own buffer (no copy). The text must outlive it.
class Search
{
public:
    Search(const icu::RegexPattern &pattern, const QString &text, int timeLimitMs)
    {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&mText, reinterpret_cast<const UChar *>(text.utf16()), text.size(), &status);
        mMatcher.reset(pattern.matcher(status));
        if (U_FAILURE(status) || !mMatcher) {
            // A null matcher is the sign of failure that each caller tests before searching.
            mMatcher.reset();
            return;
        }
        mMatcher->reset(&mText);
        // Zero or less leaves the matcher without a limit.
        if (timeLimitMs > 0)
            mMatcher->setTimeLimit(timeLimitMs, status);
    }
    ~Search()
    {
        // The matcher reads through mText, so it goes first and the text is closed after it.
        mMatcher.reset();
        utext_close(&mText);
    }
    Search(const Search &) = delete;
    Search &operator=(const Search &) = delete;

    icu::RegexMatcher *matcher() const { return mMatcher.get(); }

private:
    UText mText = UTEXT_INITIALIZER;
    std::unique_ptr<icu::RegexMatcher> mMatcher;
};

void reportTimeout(const QString &pattern)
{
    // noquote() prints the pattern as written; otherwise QDebug would add quotes and double its
    // backslashes.
    qWarning().noquote() << "regular expression timed out:" << pattern;
}

} // namespace

QString IcuRegex::Match::captured(int n) const
{
    // A group that took no part has start -1 and gives a null string. For `(a)|(b)` on "b" the
    // offsets are 0,1, -1,-1, 0,1, so captured(1) is null and captured(2) is "b".
    const qsizetype start = capturedStart(n);
    if (start < 0)
        return QString();
    return mSubject.mid(start, capturedEnd(n) - start);
}

qsizetype IcuRegex::Match::capturedStart(int n) const
{
    // Without a match the last index is -1, so every n is refused here before mOffsets is read.
    if (n < 0 || n > lastCapturedIndex())
        return -1;
    return mOffsets[size_t(n) * 2];
}

qsizetype IcuRegex::Match::capturedEnd(int n) const
{
    if (n < 0 || n > lastCapturedIndex())
        return -1;
    return mOffsets[size_t(n) * 2 + 1];
}

QStringList IcuRegex::Match::capturedTexts() const
{
    QStringList texts;
    for (int n = 0; n <= lastCapturedIndex(); ++n)
        texts.append(captured(n));
    return texts;
}

IcuRegex::IcuRegex() = default;

IcuRegex::IcuRegex(const QString &pattern, Options options, int timeLimitMs)
    : mPattern(pattern)
    , mOptions(options)
    , mTimeLimitMs(timeLimitMs)
    , mCompiled(compile(pattern, options))
{
}

bool IcuRegex::isValid() const
{
    // mCompiled is null only for a default-constructed expression; a pattern that failed to
    // compile has an entry with a null pattern.
    return mCompiled && mCompiled->pattern;
}

QString IcuRegex::errorString() const
{
    if (!mCompiled)
        return QStringLiteral("no pattern");
    return mCompiled->error;
}

int IcuRegex::captureCount() const
{
    return isValid() ? mCompiled->groups : -1;
}

IcuRegex::Match IcuRegex::match(const QString &text, qsizetype from) const
{
    Match result;
    // `from` may equal the size, since a pattern such as `$` can still match at the very end.
    if (!isValid() || from < 0 || from > text.size())
        return result;
    Search search(*mCompiled->pattern, text, mTimeLimitMs);
    icu::RegexMatcher *matcher = search.matcher();
    if (!matcher)
        return result;
    UErrorCode status = U_ZERO_ERROR;
    // `from` moves the start of the search, not the start of the text: without MultiLine, `^`
    // doesn't match at from = 3.
    if (!matcher->find(from, status) || U_FAILURE(status)) {
        if (status == U_REGEX_TIME_OUT) {
            result.mTimedOut = true;
            reportTimeout(mPattern);
        }
        return result;
    }
    // The match keeps its own QString, which shares the characters, so its offsets stay usable
    // after the caller's text is gone or changed.
    result.mSubject = text;
    const int groups = matcher->groupCount();
    // A start and an end for each group plus the whole match: two groups take six entries, and
    // hasMatch() relies on this being non-empty.
    result.mOffsets.reserve(size_t(groups + 1) * 2);
    for (int n = 0; n <= groups; ++n) {
        result.mOffsets.push_back(qsizetype(matcher->start64(n, status)));
        result.mOffsets.push_back(qsizetype(matcher->end64(n, status)));
    }
    return result;
}

QList<IcuRegex::Match> IcuRegex::matchAll(const QString &text) const
{
    QList<Match> matches;
    if (!isValid())
        return matches;
    Search search(*mCompiled->pattern, text, mTimeLimitMs);
    icu::RegexMatcher *matcher = search.matcher();
    if (!matcher)
        return matches;
    UErrorCode status = U_ZERO_ERROR;
    const int groups = matcher->groupCount();
    // Each find() goes on from the previous match, and ICU steps forward after an empty one, so
    // the loop ends. Matches found before a timeout are kept, whereas split() drops its pieces.
    while (matcher->find(status) && U_SUCCESS(status)) {
        Match match;
        match.mSubject = text;
        match.mOffsets.reserve(size_t(groups + 1) * 2);
        for (int n = 0; n <= groups; ++n) {
            match.mOffsets.push_back(qsizetype(matcher->start64(n, status)));
            match.mOffsets.push_back(qsizetype(matcher->end64(n, status)));
        }
        matches.append(std::move(match));
    }
    if (status == U_REGEX_TIME_OUT)
        reportTimeout(mPattern);
    return matches;
}

bool IcuRegex::hasMatch(const QString &text) const
{
    if (!isValid())
        return false;
    Search search(*mCompiled->pattern, text, mTimeLimitMs);
    if (!search.matcher())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // Stops at the first hit and records no offsets, which makes it cheaper than match() for a yes
    // or no.
    const bool found = search.matcher()->find(status);
    if (status == U_REGEX_TIME_OUT)
        reportTimeout(mPattern);
    return found && U_SUCCESS(status);
}

QString IcuRegex::capture(const QString &text, int group) const
{
    // No match and a bad group number need no test here, as captured() answers both with a null
    // string.
    return match(text).captured(group);
}

QStringList IcuRegex::split(const QString &text) const
{
    if (!isValid())
        return {text};
    Search search(*mCompiled->pattern, text, mTimeLimitMs);
    icu::RegexMatcher *matcher = search.matcher();
    if (!matcher)
        return {text};
    QStringList pieces;
    // Start of the piece not yet added, which is the end of the last match that split the text.
    qsizetype pieceStart = 0;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const qsizetype start = qsizetype(matcher->start64(status));
        const qsizetype end = qsizetype(matcher->end64(status));
        // `x*` on "axb" also matches empty text between characters; skipping those leaves only the
        // "x" at 1 to 2 as a separator, giving "a" and "b".
        if (start == end)
            continue;
        pieces.append(text.mid(pieceStart, start - pieceStart));
        pieceStart = end;
    }
    if (status == U_REGEX_TIME_OUT) {
        reportTimeout(mPattern);
        // The pieces so far are dropped, so a timed-out split looks like one without a match and
        // not like a shortened list.
        return {text};
    }
    // Runs even when the last match ends the text: for "a,b," pieceStart is 4, the text's size,
    // and the last piece is empty.
    pieces.append(text.mid(pieceStart));
    return pieces;
}

namespace {

// Common body of replace() and replaceFirst(), which check isValid() first because the pattern is
// dereferenced for this call.
QString replaceWith(const icu::RegexPattern &pattern, int timeLimitMs, const QString &patternText,
                    const QString &text, const QString &replacement, bool all)
{
    Search search(pattern, text, timeLimitMs);
    icu::RegexMatcher *matcher = search.matcher();
    if (!matcher)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    // Borrowed like the pattern in compile(), so `replacement` must stay unchanged until the call
    // below returns.
    const icu::UnicodeString with(false, reinterpret_cast<const UChar *>(replacement.utf16()),
                                  int32_t(replacement.size()));
    const icu::UnicodeString result = all ? matcher->replaceAll(with, status)
                                          : matcher->replaceFirst(with, status);
    // A timeout and a malformed replacement both end here, for example $3 when the pattern has two
    // groups. Only the timeout is logged, and the whole original is returned, not a half-replaced
    // text.
    if (U_FAILURE(status)) {
        if (status == U_REGEX_TIME_OUT)
            reportTimeout(patternText);
        return text;
    }
    return fromUnicodeString(result);
}

} // namespace

QString IcuRegex::replace(const QString &text, const QString &replacement) const
{
    if (!isValid())
        return text;
    return replaceWith(*mCompiled->pattern, mTimeLimitMs, mPattern, text, replacement, true);
}

QString IcuRegex::replaceFirst(const QString &text, const QString &replacement) const
{
    if (!isValid())
        return text;
    return replaceWith(*mCompiled->pattern, mTimeLimitMs, mPattern, text, replacement, false);
}
