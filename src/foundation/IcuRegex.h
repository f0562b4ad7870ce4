#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One ICU regular expression, compiled once per process and shared.
//
// Constructing an IcuRegex looks the pattern up in a process-wide cache keyed
// by (pattern, options); the first use compiles it, later ones reuse the
// compiled form, so building an IcuRegex on every call is cheap. The object
// is small, copyable and immutable, and any thread may use it at any time
// (each call makes its own matcher).
//
// Syntax is ICU's: `\w` and friends are Unicode-aware, so `\w` matches Chinese
// characters. Matching is a search: a pattern matches when it occurs anywhere
// in the text (anchor it with ^…$ to test a whole text).
//
// Offsets are UTF-16 indexes into the QString, as everywhere in Qt.
//
// Patterns that come from outside the program (the rule file) should be given
// a time limit: a search that runs longer than about that many milliseconds
// is abandoned, logged on the console and treated as no match.
//
// An invalid pattern never throws: isValid() is false, errorString() says why,
// and every operation answers as if nothing matched (null capture, text
// unchanged, one-piece split).
class IcuRegex
{
public:
    enum Option {
        NoOptions = 0x0,
        CaseInsensitive = 0x1, // letters match regardless of case
        DotMatchesAll = 0x2,   // `.` also matches line ends
        MultiLine = 0x4,       // ^ and $ match at every line
        Comments = 0x8,        // white space and #comments in the pattern are ignored
    };
    Q_DECLARE_FLAGS(Options, Option)

    // The result of one search.
    class Match
    {
    public:
        bool hasMatch() const { return !mOffsets.empty(); }
        // The search was abandoned at the time limit (hasMatch() is false).
        bool timedOut() const { return mTimedOut; }
        // Number of capture groups of the pattern (group 0, the whole match,
        // not counted).
        int lastCapturedIndex() const { return int(mOffsets.size() / 2) - 1; }
        // Text of group n (0 = whole match); a null QString when there is no
        // match, n is out of range or the group took no part in the match.
        QString captured(int n = 0) const;
        // UTF-16 offsets of group n in the searched text; -1 as captured().
        qsizetype capturedStart(int n = 0) const;
        qsizetype capturedEnd(int n = 0) const;
        // captured(0) … captured(lastCapturedIndex()); empty without a match.
        QStringList capturedTexts() const;

    private:
        friend class IcuRegex;
        QString mSubject;
        std::vector<qsizetype> mOffsets; // start, end per group
        bool mTimedOut = false;
    };

    IcuRegex(); // an invalid expression with an empty pattern
    explicit IcuRegex(const QString &pattern, Options options = NoOptions, int timeLimitMs = 0);

    bool isValid() const;
    QString errorString() const; // empty for a valid pattern
    QString pattern() const { return mPattern; }
    Options options() const { return mOptions; }
    int timeLimitMs() const { return mTimeLimitMs; }
    // Number of capture groups in the pattern; -1 for an invalid pattern.
    int captureCount() const;

    // The first match starting at or after `from`.
    Match match(const QString &text, qsizetype from = 0) const;
    // Every non-overlapping match, left to right.
    QList<Match> matchAll(const QString &text) const;
    // True when the pattern occurs in the text.
    bool hasMatch(const QString &text) const;
    // Group `group` of the first match (0 = whole match); null when there is
    // no match or no such group, or the group took no part in the match.
    QString capture(const QString &text, int group) const;
    // The pieces between matches, including empty leading and trailing pieces
    // ("a,b," split by "," is "a", "b", ""). Empty matches do not split. The
    // text itself (one piece, even when empty) when nothing matches.
    QStringList split(const QString &text) const;
    // Every match replaced. The replacement uses ICU's syntax: $n is group n,
    // \$ a literal dollar sign. The text unchanged when nothing matches or the
    // replacement is malformed.
    QString replace(const QString &text, const QString &replacement) const;
    // Only the first match replaced; otherwise as replace().
    QString replaceFirst(const QString &text, const QString &replacement) const;

    struct Compiled;

private:
    QString mPattern;
    Options mOptions;
    int mTimeLimitMs = 0;
    std::shared_ptr<const Compiled> mCompiled;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(IcuRegex::Options)
