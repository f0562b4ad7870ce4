#pragma once

#include "forum/html/HTMLNode.h"
#include "forum/rules/BBSNode.h"
#include "forum/rules/BBSRuleValue.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The extraction-rule centre: the rule tree read from the rule file
// "shell.plist", the lookup of rules by slash path, and their evaluation
// against a parsed page.
//
// The rule file is a property list whose root dictionary holds "version"
// (higher wins), "topic" and "content". It ships in the resources folder, is
// copied to Documents/config/shell.plist, and is refreshed from the maker's
// server (http://<maker host>/apps/<bundle id>/shell.plist, maker host from
// ServiceHosts) at most every 600 s when the server offers a higher version;
// the answer is read on a worker thread, and one past kMaxShellBytes is none.
// The date of the last valid answer is kept in user defaults under
// "_shell_update_keys_".
//
// Paths walk the tree from a container (the root when none is given):
// "/topic/normal/parsers/wrap" is a key path; in an array a component is an
// index ("/content/posters/1"); "*" lists all values of a dictionary.
//
// Rule texts are parsed once per distinct text (BBSNode::NodeFromPath).
// Patterns from the rules run under a time limit, and their expressions
// under a time budget for the whole page (HTMLXPath::kDocumentBudget, as long
// as one pattern may run). Addresses that rules yield are only to be followed
// when isAllowedAddress() says so.
//
// The tree is read and replaced on the main thread; reads from another
// thread are safe too (they see a consistent snapshot).
class BBSParserCenter : public QObject
{
    Q_OBJECT

public:
    // A node filter: given the node a rule is about to read, answers the
    // node to read instead.
    using NodeFilter = std::function<HTMLNode(const HTMLNode &)>;

    static constexpr qint64 kRefreshIntervalSecs = 600;
    // A longer answer counts as none (the shipped file is a few kilobytes).
    static constexpr qint64 kMaxShellBytes = 1024 * 1024;
    static constexpr const char *kUpdateDateKey = "_shell_update_keys_";

    // The process's centre, made on first use (once, whatever thread asks
    // first): it loads the rule file and starts a refresh.
    static BBSParserCenter *shareInstance();
    // For tests: makes shareInstance() answer `center` (null puts the
    // process's own back). The caller keeps ownership.
    static void setSharedInstanceForTesting(BBSParserCenter *center);

    // A centre on the standard folders. With `loadNow` it loads the rule file
    // (and so starts a refresh) at once, as shareInstance() does.
    explicit BBSParserCenter(bool loadNow = true, QObject *parent = nullptr);
    ~BBSParserCenter() override;

    // ---- the rule file ----

    // Re-reads the rule tree (shipped copy over the working copy when that is
    // missing, unreadable or older), then starts a refresh.
    void loadShell();
    // Asks the maker's server for a newer rule file, unless a request is under
    // way or the last valid answer is less than 600 s old. Asynchronous; the
    // answer is handled on the main thread.
    void backgroundUpdateConfig();
    // Drops a refresh under way (the application is quitting); its answer is
    // never read, and the next backgroundUpdateConfig() asks again.
    void cancelUpdate();
    // Documents/config, created when missing.
    static QString getLocalCacheFolder();
    // The working copy, Documents/config/shell.plist.
    static QString workingCopyPath();
    // The shipped copy in the resources folder.
    static QString shippedCopyPath();
    // Where the refresh asks.
    static QUrl updateUrl();

    // "version" of the tree in memory; 0 when absent.
    qint64 currentVersion() const;
    bool isUpdating() const { return mUpdating.load(); }
    // Whether an answer is being read on the thread pool.
    bool isReadingAnswer() const { return !mReading.isNull(); }
    // The tree (an invalid QVariant when there is none).
    QVariant shell() const;
    // Replaces the tree in memory (tools and tests); nothing is written.
    void setShell(const QVariant &tree);

    // Time-out of the refresh request (default 60 s).
    void setRequestTimeoutMs(int ms) { mRequestTimeoutMs = ms; }
    // The manager the refresh uses (default: the thread's HttpClient manager).
    void setNetworkAccessManager(QNetworkAccessManager *manager);

    // ---- lookups ----

    // The object at a slash path below a container (the root for an invalid
    // container); see above. An invalid QVariant when absent.
    QVariant objectForPath(const QString &path, const QVariant &container) const;
    // That object when it is an array; nothing otherwise.
    std::optional<QVariantList> itemsForPath(const QString &path, const QVariant &container) const;
    std::optional<QVariantList> itemsForPath(const QString &path) const;
    // That object as text: a text as it is, anything else by its description;
    // null when absent.
    QString stringForPath(const QString &path, const QVariant &container) const;
    QString stringForPath(const QString &path) const;
    // The rule at the path; null when absent or when its text gives no rule.
    std::shared_ptr<const BBSNode> nodeForPath(const QString &path, const QVariant &container) const;
    std::shared_ptr<const BBSNode> nodeForPath(const QString &path) const;
    // The constant `value` of the rule at the path when it is an address on
    // one of the forum hosts; null otherwise (the screens' hot and focus
    // addresses).
    QString forumAddressForPath(const QString &path) const;

    // ---- evaluation ----

    // Finds the rule at the path (below the container when it is valid, else
    // from the root) and evaluates it with parserScope().
    BBSRuleValue parserPath(const QString &path, const QVariant &container, const HTMLNode &currentNode,
                            const HTMLNode &body, const QString &url,
                            const NodeFilter &customNode = {}) const;

    // Evaluates one rule (null behaves as a rule with every field absent)
    // from its scope: "body" (or none) the body node, "self" the current
    // node, "self.url" the page address. A "list" rule yields the nodes its
    // xpath selects; otherwise the node ("./" the start node itself, else the
    // first node the xpath selects) is read as attr / text / alltext / html,
    // cut by regex and capture (match "0" keeps an unmatched text whole),
    // checked by matchregex, computed by option on a text of digits and put
    // into format. Whatever yields nothing gives default, else value, else
    // values, else nothing. The xpath takes its time from the budget of the
    // page it starts in (HTMLNode::nodesForBudgetedXPath): a rule whose
    // expression runs out of it yields nothing, not its default, and once the
    // page has spent it no rule's expression runs on it any more (each yields
    // nothing at once); rules that read the node they start from ("./"), the
    // address or a constant still do.
    static BBSRuleValue parserScope(const BBSNode *node, const HTMLNode &currentNode, const HTMLNode &body,
                                    const QString &url, const NodeFilter &customNode = {});

    // The argument when it holds a text; null otherwise.
    static QString valideString(const QVariant &value);

    // Whether an address taken from a rule may be followed: http(s) on one of
    // the configured forum hosts.
    static bool isAllowedAddress(const QString &address);

private:
    // Reads an answer on a worker, then finishUpdate() here.
    void readAnswer(const QByteArray &data);
    void finishUpdate(const QByteArray &data, const std::optional<QVariant> &answer);
    void dropReply();
    static std::optional<QVariantMap> readDictionary(const QString &path);
    static qint64 versionOf(const QVariant &tree);

    mutable QMutex mShellLock;
    QVariant mShell;
    std::atomic<bool> mUpdating{false};
    int mRequestTimeoutMs = 60000;
    QPointer<QNetworkAccessManager> mManager;
    QPointer<QNetworkReply> mReply;
    // The answer being read on the pool (see platform::PoolWork), and the
    // count of reads started, which tells a dropped one.
    QPointer<QObject> mReading;
    quint64 mReadingCount = 0;
};
