#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <chrono>
#include <optional>
#include <vector>

// XPath evaluation for the HTML layer.
//
// Node-rooted evaluation treats a node as the root of the document: every
// absolute location path of the expression (at its start, after a union bar,
// inside a predicate or a function argument) is rewritten to start from the
// node, which is bound to a variable, so "/" is the node itself, "/x" its
// children named x and "//x" every x below it, never anything outside it.
// There is no context node, so a relative path ("a", "./a") selects nothing.
// The tree is never touched.
//
// Compiled expressions are cached per thread, keyed by the expression.
// libxml2 reports no errors on the console; a failed evaluation writes the
// line "Unable to evaluate XPath." instead.
//
// Expressions come from the rule file, so one evaluation may do at most
// kOperationLimit of libxml2's operations (a node visited, a step taken);
// past it the evaluation fails with the line "XPath stopped at its operation
// limit.". The limit doesn't bound time: libxml2 doesn't count merging node
// sets against it, so "//*/following::*" runs for minutes on a large page
// without reaching it. Evaluations given a Budget are also stopped by the
// clock: a watchdog thread ends the evaluation once its thread has used the
// budget's processor time, within the library's next operation (the merge
// under way, at most, finishes first), with the line "XPath stopped at its
// time budget.". Processor time, so that a busy machine doesn't cost a page
// its fields.
class HTMLXPath
{
public:
    HTMLXPath() = delete;

#if defined(__SANITIZE_ADDRESS__)
    static constexpr int kSlowAllocation = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr int kSlowAllocation = 3;
#else
    static constexpr int kSlowAllocation = 1;
#endif
#else
    static constexpr int kSlowAllocation = 1;
#endif

    // The queries of a 1,000-floor page take well under a million.
    static constexpr unsigned long kOperationLimit = 10'000'000;

    // The processor time that expressions from the rule file may take on one
    // document in all (HTMLTree::xpathBudget()), as long as a rule's pattern
    // may run. Under AddressSanitizer every allocation of libxml2's node sets
    // goes through the sanitizer's allocator, some three times slower: the
    // same work gets three times the time there, or an ordinary large page
    // would lose its fields in that build alone.
    static constexpr std::chrono::milliseconds kDocumentBudget{200 * kSlowAllocation};

    // Processor time (of the evaluating thread) shared by the evaluations
    // given it. Each takes the time it ran (or a little more: the thread's
    // processor clock is read only now and then); one still running when the
    // time is up is stopped and fails, one stopped at the operation limit
    // leaves the budget spent too, and a spent budget fails every later
    // evaluation at once. Used by one thread at a time (it belongs to a document).
    class Budget
    {
    public:
        explicit Budget(std::chrono::nanoseconds allowance) : mLeft(allowance) {}
        bool isSpent() const { return mLeft <= std::chrono::nanoseconds::zero(); }
        std::chrono::nanoseconds left() const { return mLeft; }
        void spend(std::chrono::nanoseconds time) { mLeft -= time; }

    private:
        std::chrono::nanoseconds mLeft;
    };

    // The nodes the expression selects, in document order; nullopt when the
    // expression does not compile or evaluate, or yields no node set, or
    // when `budget` is given and is spent before the evaluation ends.
    static std::optional<std::vector<xmlNodePtr>> selectBelow(xmlNodePtr root, const QString &expression,
                                                              Budget *budget = nullptr);
    // The same with the document as context node and root, as XPath has it.
    static std::optional<std::vector<xmlNodePtr>> selectInDocument(xmlDocPtr doc, const QString &expression);

    // The expression with its absolute paths rooted at the node variable.
    static QByteArray rootedExpression(const QByteArray &expression);
};
