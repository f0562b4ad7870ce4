#include "forum/html/HTMLXPath.h"

#include <QDebug>
#include <QHash>

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace {

// The variable the rewritten expressions start from.
constexpr char kRootVariable[] = "dravik_root";

// Compiled expressions of the thread, keyed by the expression with a prefix
// for the kind of evaluation. A failed compilation is cached as null.
constexpr qsizetype kCacheCap = 512;

void swallowError(void *, xmlErrorPtr)
{
}

xmlXPathObjectPtr lookupRoot(void *data, const xmlChar *name, const xmlChar *nsUri)
{
    if (nsUri || !name || xmlStrcmp(name, reinterpret_cast<const xmlChar *>(kRootVariable)) != 0)
        return nullptr;
    return xmlXPathNewNodeSet(static_cast<xmlNodePtr>(data));
}

class ThreadXPath
{
public:
    ThreadXPath()
    {
        mContext = xmlXPathNewContext(nullptr);
        if (mContext) {
            // libxml2 prints XPath errors on the console unless the context
            // has a handler of its own.
            mContext->error = swallowError;
            // An expression that visits every node for every node would hold
            // the page for minutes.
            mContext->opLimit = HTMLXPath::kOperationLimit;
            xmlXPathContextSetCache(mContext, 1, -1, 0);
            xmlXPathRegisterVariableLookup(mContext, lookupRoot, nullptr);
        }
    }
    ~ThreadXPath()
    {
        clearCache();
        if (mContext)
            xmlXPathFreeContext(mContext);
    }
    ThreadXPath(const ThreadXPath &) = delete;
    ThreadXPath &operator=(const ThreadXPath &) = delete;

    xmlXPathContextPtr context() const { return mContext; }

    xmlXPathCompExprPtr compiled(const QByteArray &key, const QByteArray &expression)
    {
        auto found = mCache.constFind(key);
        if (found != mCache.constEnd())
            return found.value();
        if (mCache.size() >= kCacheCap)
            clearCache();
        xmlXPathCompExprPtr compiled =
            xmlXPathCtxtCompile(mContext, reinterpret_cast<const xmlChar *>(expression.constData()));
        mCache.insert(key, compiled);
        return compiled;
    }

private:
    void clearCache()
    {
        for (xmlXPathCompExprPtr compiled : std::as_const(mCache)) {
            if (compiled)
                xmlXPathFreeCompExpr(compiled);
        }
        mCache.clear();
    }

    xmlXPathContextPtr mContext = nullptr;
    QHash<QByteArray, xmlXPathCompExprPtr> mCache;
};

ThreadXPath &threadXPath()
{
    thread_local ThreadXPath xpath;
    return xpath;
}

// The time on a clock: here, the processor time a thread has used.
std::chrono::nanoseconds timeOn(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The processor time of the evaluating thread, read sparingly. Reading it is
// a system call, dear in some virtual machines, and a page's rules make a
// hundred or more evaluations of a few microseconds each: two readings each
// took a tenth of the page's parse. The steady clock is read in user space
// and bounds the processor time from above. So an evaluation is charged its
// steady time while that is short (a thread that waited for the processor
// has a long one), and otherwise the lesser of its steady time and the
// processor time the thread used since the reading it started from. Readings
// are at most kReadingAge old when an evaluation starts, so a long
// evaluation is charged at most that much beyond its own processor time; a
// short one, at most the wait it had.
class ThreadClock
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kShortEvaluation{200};
    static constexpr std::chrono::milliseconds kReadingAge{1};

    struct Reading
    {
        std::chrono::nanoseconds processor{};
        Clock::time_point steady;
    };

    static ThreadClock &current()
    {
        thread_local ThreadClock clock;
        return clock;
    }

    clockid_t id() const { return mId; }

    // A reading no older than kReadingAge at `now`.
    Reading recent(Clock::time_point now)
    {
        if (!mRead || now - mLast.steady > kReadingAge)
            read(now);
        return mLast;
    }

    // The processor time of an evaluation that started at `start`, from
    // reading `from`, and ends now: an upper bound, close to it.
    std::chrono::nanoseconds charge(const Reading &from, Clock::time_point start)
    {
        const Clock::time_point end = Clock::now();
        const std::chrono::nanoseconds steady = end - start;
        if (steady < kShortEvaluation)
            return steady;
        read(end);
        return std::min(steady, mLast.processor - from.processor);
    }

private:
    ThreadClock()
    {
        if (pthread_getcpuclockid(pthread_self(), &mId) != 0)
            mId = CLOCK_MONOTONIC; // a bound all the same
    }

    void read(Clock::time_point now)
    {
        mLast = {timeOn(mId), now};
        mRead = true;
    }

    clockid_t mId{};
    Reading mLast;
    bool mRead = false;
};

// Stops evaluations once their thread has used the processor time they were
// given: time the thread waits for the processor on a busy machine is not
// the expression's. libxml2 can't be asked to stop, but it compares the
// count of its operations with the context's limit before every operation
// and every node an axis visits, and fails the evaluation past it: at the
// deadline the watchdog lowers the limit to one. The library only reads the
// limit, a word of the context, while it evaluates; the watchdog writes it
// only while the evaluation is registered here, and the evaluating thread's
// own writes come before it registers and after it withdraws, both under the
// watchdog's lock.
class Watchdog
{
public:
    using Clock = std::chrono::steady_clock;

    struct Watch
    {
        xmlXPathContextPtr context = nullptr;
        clockid_t threadClock{}; // the evaluating thread's processor time
        std::chrono::nanoseconds deadline{}; // on that clock
        // When to look at that clock next: it runs no faster than this one.
        Clock::time_point look;
        bool fired = false; // read by the evaluating thread once withdrawn
    };

    static Watchdog &instance()
    {
        static Watchdog watchdog;
        return watchdog;
    }

    void add(Watch *watch)
    {
        std::lock_guard locker(mLock);
        mWatches.push_back(watch);
        // The thread sleeps until the earliest look it knew of.
        if (watch->look < mWakeAt)
            mWake.notify_one();
    }

    // After this the watchdog no longer touches the watch or its context.
    void remove(Watch *watch)
    {
        std::lock_guard locker(mLock);
        mWatches.erase(std::find(mWatches.begin(), mWatches.end(), watch));
    }

private:
    Watchdog() : mThread([this] { run(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard locker(mLock);
            mQuit = true;
        }
        mWake.notify_one();
        mThread.join();
    }

    void run()
    {
        std::unique_lock locker(mLock);
        while (!mQuit) {
            const Clock::time_point now = Clock::now();
            mWakeAt = Clock::time_point::max();
            for (Watch *watch : mWatches) {
                if (watch->fired)
                    continue;
                if (watch->look <= now) {
                    // The thread is registered, so alive: its clock can be read.
                    const std::chrono::nanoseconds used = timeOn(watch->threadClock);
                    if (used >= watch->deadline) {
                        watch->fired = true;
                        std::atomic_ref<unsigned long> limit(watch->context->opLimit);
                        limit.store(1, std::memory_order_relaxed);
                        continue;
                    }
                    watch->look = now + (watch->deadline - used);
                }
                mWakeAt = std::min(mWakeAt, watch->look);
            }
            if (mWakeAt == Clock::time_point::max())
                mWake.wait(locker);
            else
                mWake.wait_until(locker, mWakeAt);
        }
    }

    std::mutex mLock;
    std::condition_variable mWake;
    std::vector<Watch *> mWatches;
    Clock::time_point mWakeAt = Clock::time_point::max();
    bool mQuit = false;
    std::thread mThread;
};

// Evaluates with the operation limit, and within what is left of `budget`
// when one is given. An evaluation stopped for its cost, by the clock or by
// the limit, leaves the budget spent.
std::optional<std::vector<xmlNodePtr>> evaluate(xmlXPathCompExprPtr compiled, xmlXPathContextPtr context,
                                                HTMLXPath::Budget *budget)
{
    if (budget && budget->isSpent())
        return std::nullopt;
    context->opCount = 0;
    context->opLimit = HTMLXPath::kOperationLimit;
    xmlXPathObjectPtr result = nullptr;
    bool outOfTime = false;
    if (compiled && budget) {
        ThreadClock &clock = ThreadClock::current();
        const ThreadClock::Clock::time_point start = ThreadClock::Clock::now();
        const ThreadClock::Reading from = clock.recent(start);
        Watchdog::Watch watch;
        watch.context = context;
        watch.threadClock = clock.id();
        // Measured from the reading, the deadline comes at most its age early.
        watch.deadline = from.processor + budget->left();
        watch.look = from.steady + budget->left();
        Watchdog::instance().add(&watch);
        result = xmlXPathCompiledEval(compiled, context);
        Watchdog::instance().remove(&watch);
        budget->spend(clock.charge(from, start));
        outOfTime = watch.fired;
        context->opLimit = HTMLXPath::kOperationLimit;
        if (outOfTime && result) {
            // It ended as the time ran out: too late all the same.
            xmlXPathFreeObject(result);
            result = nullptr;
        }
    } else if (compiled) {
        result = xmlXPathCompiledEval(compiled, context);
    }
    if (!result) {
        const bool overLimit = !outOfTime && context->opCount >= context->opLimit;
        if (budget && (outOfTime || overLimit))
            budget->spend(budget->left());
        if (outOfTime)
            qWarning().noquote() << "XPath stopped at its time budget.";
        else if (overLimit)
            qWarning().noquote() << "XPath stopped at its operation limit.";
        else
            qWarning().noquote() << "Unable to evaluate XPath.";
        return std::nullopt;
    }
    if (result->type != XPATH_NODESET) {
        xmlXPathFreeObject(result);
        return std::nullopt;
    }
    std::vector<xmlNodePtr> nodes;
    if (xmlNodeSetPtr set = result->nodesetval) {
        nodes.reserve(size_t(set->nodeNr));
        for (int i = 0; i < set->nodeNr; ++i) {
            // Namespace nodes in a result are copies that die with it.
            if (set->nodeTab[i] && set->nodeTab[i]->type != XML_NAMESPACE_DECL)
                nodes.push_back(set->nodeTab[i]);
        }
    }
    xmlXPathFreeObject(result);
    return nodes;
}

bool isNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

QByteArray HTMLXPath::rootedExpression(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size() + 32);
    const qsizetype n = in.size();
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(in.at(i)); };
    // Whether the previous token ends an operand: then "/" continues a path
    // and "*", "and", "or", "div", "mod" are operators (the disambiguation
    // rule of XPath's lexical structure).
    bool afterOperand = false;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = at(i);
        if (isSpace(c)) {
            out.append(char(c));
            ++i;
        } else if (c == '"' || c == '\'') {
            qsizetype end = in.indexOf(char(c), i + 1);
            end = end < 0 ? n : end + 1;
            out.append(in.mid(i, end - i));
            i = end;
            afterOperand = true;
        } else if (c == '/') {
            if (afterOperand) {
                out.append('/');
                ++i;
                if (i < n && at(i) == '/') {
                    out.append('/');
                    ++i;
                }
                afterOperand = false;
                continue;
            }
            // The start of an absolute location path.
            out.append('$').append(kRootVariable);
            if (i + 1 < n && at(i + 1) == '/') {
                out.append("//");
                i += 2;
                afterOperand = false;
                continue;
            }
            qsizetype next = i + 1;
            while (next < n && isSpace(at(next)))
                ++next;
            const bool stepFollows = next < n
                && (isNameStart(at(next)) || at(next) == '*' || at(next) == '@' || at(next) == '.');
            if (stepFollows) {
                out.append('/');
                afterOperand = false;
            } else {
                afterOperand = true; // a lone "/" is the root itself
            }
            ++i;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(at(i + 1)))) {
            qsizetype end = i;
            while (end < n && (isDigit(at(end)) || at(end) == '.'))
                ++end;
            out.append(in.mid(i, end - i));
            i = end;
            afterOperand = true;
        } else if (c == '.') {
            const qsizetype length = (i + 1 < n && at(i + 1) == '.') ? 2 : 1;
            out.append(in.mid(i, length));
            i += length;
            afterOperand = true;
        } else if (isNameStart(c)) {
            qsizetype end = i;
            while (end < n && isNameChar(at(end)))
                ++end;
            const QByteArray name = in.mid(i, end - i);
            const bool isOperator =
                afterOperand && (name == "and" || name == "or" || name == "div" || name == "mod");
            afterOperand = !isOperator;
            out.append(name);
            i = end;
        } else {
            if (c == ')' || c == ']')
                afterOperand = true;
            else if (c == '*')
                afterOperand = !afterOperand; // a name test, or a multiplication
            else
                afterOperand = false;
            out.append(char(c));
            ++i;
        }
    }
    return out;
}

std::optional<std::vector<xmlNodePtr>> HTMLXPath::selectBelow(xmlNodePtr root, const QString &expression,
                                                              Budget *budget)
{
    if (!root || expression.isNull())
        return std::nullopt;
    ThreadXPath &xpath = threadXPath();
    xmlXPathContextPtr context = xpath.context();
    if (!context) {
        qWarning().noquote() << "Unable to create XPath context.";
        return std::nullopt;
    }
    const QByteArray utf8 = expression.toUtf8();
    xmlXPathCompExprPtr compiled = xpath.compiled('n' + utf8, rootedExpression(utf8));
    context->doc = root->type == XML_DOCUMENT_NODE || root->type == XML_HTML_DOCUMENT_NODE
        ? reinterpret_cast<xmlDocPtr>(root)
        : root->doc;
    context->node = nullptr;
    context->varLookupData = root;
    auto nodes = evaluate(compiled, context, budget);
    context->doc = nullptr;
    context->varLookupData = nullptr;
    return nodes;
}

std::optional<std::vector<xmlNodePtr>> HTMLXPath::selectInDocument(xmlDocPtr doc, const QString &expression)
{
    if (!doc || expression.isNull())
        return std::nullopt;
    ThreadXPath &xpath = threadXPath();
    xmlXPathContextPtr context = xpath.context();
    if (!context) {
        qWarning().noquote() << "Unable to create XPath context.";
        return std::nullopt;
    }
    const QByteArray utf8 = expression.toUtf8();
    xmlXPathCompExprPtr compiled = xpath.compiled('d' + utf8, utf8);
    context->doc = doc;
    context->node = reinterpret_cast<xmlNodePtr>(doc);
    context->varLookupData = nullptr;
    auto nodes = evaluate(compiled, context, nullptr);
    context->doc = nullptr;
    context->node = nullptr;
    return nodes;
}
