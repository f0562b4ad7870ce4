/*
 * Holds a rule tree in memory, refreshes it from a server and evaluates its rules on page nodes.
 * loadShell() settles which file copy to use, publishes the tree with setShell() and then starts
 * backgroundUpdateConfig(); an answer passes through readAnswer() on the pool to finishUpdate(),
 * which may replace both file and tree. Lookups rest on objectForPath(), which walks a snapshot of
 * the tree, and parserPath() hands the rule found to the static parserScope(). mUpdating is
 * claimed when a refresh begins and released when it ends, so that two never overlap.
 */
#include "forum/rules/BBSParserCenter.h"

#include "foundation/AtomicFile.h"
#include "foundation/PropertyList.h"
#include "foundation/Utility.h"
#include "foundation/VariantDescription.h"
#include "foundation/net/HttpClient.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/PoolWork.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

#include <mutex>

namespace {

const QString kShellFile = QStringLiteral("shell.plist");

std::atomic<BBSParserCenter *> gTestInstance{nullptr};

// Accepts ASCII digits alone, so "42" passes while "-5" and "4,100" do not. An empty text passes
// too, because the loop finds nothing to refuse.
bool isDigitsOnly(const QString &text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool isDictionary(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
}

bool isArray(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

// One path component applied to a container.
QVariant step(const QVariant &container, const QString &component)
{
    if (container.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = container.toMap();
        if (component == QLatin1String("*"))
            return QVariant(map.values());
        // A missing key gives an invalid QVariant, which later steps hand on unchanged, so absence
        // survives to the end of the path.
        return map.value(component);
    }
    if (container.typeId() == QMetaType::QVariantHash) {
        const QVariantHash hash = container.toHash();
        if (component == QLatin1String("*"))
            return QVariant(hash.values());
        return hash.value(component);
    }
    if (isArray(container)) {
        const QVariantList list = container.toList();
        // A component without digits counts as 0 and so picks the first item; "3" in a list of
        // three is out of range and gives an invalid QVariant.
        const int index = BBSNode::intValue(component);
        if (index < 0 || index >= list.size())
            return {};
        return list.at(index);
    }
    // A plain value swallows further components: "/version/x" on a numeric version still gives
    // that number.
    return container;
}

} // namespace

// ---- creation ----

BBSParserCenter *BBSParserCenter::shareInstance()
{
    // Asked on each call, ahead of the process's own centre, so a test can swap centres at any
    // time.
    if (BBSParserCenter *test = gTestInstance.load())
        return test;
    static BBSParserCenter *instance = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        instance = new BBSParserCenter(false);
        // The refresh answer arrives on the main thread, so the centre lives there.
        if (QCoreApplication *app = QCoreApplication::instance())
            instance->moveToThread(app->thread());
        // Loading waits until after the move because backgroundUpdateConfig() compares the current
        // thread with thread(); in the other order a first call from a worker would send the
        // request there.
        instance->loadShell();
    });
    return instance;
}

void BBSParserCenter::setSharedInstanceForTesting(BBSParserCenter *center)
{
    gTestInstance.store(center);
}

BBSParserCenter::BBSParserCenter(bool loadNow, QObject *parent)
    : QObject(parent)
{
    mUpdating.store(false);
    if (loadNow)
        loadShell();
}

BBSParserCenter::~BBSParserCenter()
{
    // Called directly, since a queued call would be discarded together with the object.
    dropReply();
}

void BBSParserCenter::cancelUpdate()
{
    // mReply and mReading are handled on the centre's own thread only, so a call from another
    // thread returns before the refresh has been dropped.
    if (QThread::currentThread() == thread())
        dropReply();
    else
        QMetaObject::invokeMethod(this, &BBSParserCenter::dropReply, Qt::QueuedConnection);
}

void BBSParserCenter::dropReply()
{
    if (mReading) {
        // Not read when the pool has not started it, dropped when it has.
        mReading->deleteLater();
        mReading = nullptr;
        mUpdating.store(false);
    }
    if (!mReply)
        return;
    // The pointer is cleared and the connection cut before abort(), because abort() emits
    // finished() at once and would otherwise run the answer handler in the middle of the drop.
    QNetworkReply *reply = mReply;
    mReply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    mUpdating.store(false);
}

void BBSParserCenter::setNetworkAccessManager(QNetworkAccessManager *manager)
{
    // Not owned: the QPointer turns null when the manager is destroyed, and the next request then
    // uses the thread's HttpClient manager.
    mManager = manager;
}

// ---- the rule file ----

QString BBSParserCenter::getLocalCacheFolder()
{
    const QString folder = Utility::appDocumentsFile(QStringLiteral("config"));
    if (!folder.isNull())
        Utility::CreaterFolder(folder);
    return folder;
}

QString BBSParserCenter::workingCopyPath()
{
    const QString folder = getLocalCacheFolder();
    return folder.isNull() ? QString() : QDir(folder).filePath(kShellFile);
}

QString BBSParserCenter::shippedCopyPath()
{
    return Utility::appResourceFile(kShellFile);
}

QUrl BBSParserCenter::updateUrl()
{
    QUrl url = ServiceHosts::root(ServiceHosts::Service::Maker);
    url.setPath(QStringLiteral("/apps/%1/shell.plist").arg(Utility::appBundleIdentifier()));
    return url;
}

std::optional<QVariantMap> BBSParserCenter::readDictionary(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    // A file that can't be read and one whose root is not a dictionary give the same answer as an
    // empty path, so callers have one failure case to handle.
    const std::optional<QVariant> tree = PropertyList::readFile(path);
    if (!tree || tree->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return tree->toMap();
}

qint64 BBSParserCenter::versionOf(const QVariant &tree)
{
    if (!isDictionary(tree))
        return 0;
    const QVariant version = tree.toMap().value(QStringLiteral("version"));
    switch (version.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return version.toLongLong();
    // Text versions go through intValue(), so "12" is 12 and "1.9" is 1, which ranks equal to
    // "1.2". They are clamped to 32 bits, unlike numeric versions.
    case QMetaType::QString:
        return BBSNode::intValue(version.toString());
    default:
        return 0;
    }
}

qint64 BBSParserCenter::currentVersion() const
{
    return versionOf(shell());
}

QVariant BBSParserCenter::shell() const
{
    // The lock covers only the copy, which shares its data with mShell. A walk through the copy
    // needs no lock and isn't disturbed when setShell() puts in another tree.
    QMutexLocker locker(&mShellLock);
    return mShell;
}

void BBSParserCenter::setShell(const QVariant &tree)
{
    QMutexLocker locker(&mShellLock);
    mShell = tree;
}

void BBSParserCenter::loadShell()
{
    // Cleared first, so that no earlier rules remain when neither copy can be read. Lookups from
    // other threads find no tree until the load is done.
    setShell(QVariant());

    const QString working = workingCopyPath();
    const QString shipped = shippedCopyPath();
    const std::optional<QVariantMap> shippedTree = readDictionary(shipped);

    if (shippedTree && !working.isEmpty()) {
        const std::optional<QVariantMap> workingTree = readDictionary(working);
        // The comparison is strict: with both at version 5 the working copy stays, with 5 against
        // a shipped 6 it is overwritten.
        if (!workingTree || versionOf(*workingTree) < versionOf(*shippedTree))
            Utility::CpFile(shipped, QFileInfo(working).path());
    }

    // Read again from disk because the copy above may have changed the file; the shipped tree
    // steps in when the working copy still gives no dictionary.
    std::optional<QVariantMap> tree = readDictionary(working);
    if (!tree)
        tree = shippedTree;
    if (tree)
        setShell(*tree);

    // Comes after setShell() so that finishUpdate() compares the answer with the version just
    // loaded.
    backgroundUpdateConfig();
}

void BBSParserCenter::backgroundUpdateConfig()
{
    // Test and claim are one atomic step, so of two threads arriving together only one goes on.
    // Each way out from here has to release the flag.
    bool expected = false;
    if (!mUpdating.compare_exchange_strong(expected, true))
        return;

    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    const QString key = QString::fromLatin1(kUpdateDateKey);
    const QVariant last = defaults.value(key);
    if (last.typeId() == QMetaType::QDateTime) {
        const QDateTime when = last.toDateTime();
        // A date in the future (the clock went back) counts as recent.
        if (when.isValid() && when.msecsTo(platform::Clock::now()) < kRefreshIntervalSecs * 1000) {
            mUpdating.store(false);
            return;
        }
    } else if (last.isValid()) {
        // A value of another type can't be compared with the clock; it is removed and the refresh
        // goes ahead as if no date were stored.
        defaults.remove(key);
        defaults.synchronize();
    }

    // The request and its answer belong to the centre's thread.
    auto send = [this] {
        QNetworkAccessManager *manager = mManager ? mManager.data() : HttpClient::threadManager();
        QNetworkRequest request(updateUrl());
        request.setTransferTimeout(mRequestTimeoutMs);
        QNetworkReply *reply = manager->get(request);
        HttpClient::limitAnswer(reply, kMaxShellBytes);
        mReply = reply;
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            // Compared first, so that a late signal can't clear the pointer to a newer request.
            if (mReply == reply)
                mReply = nullptr;
            // Any status with a body is an answer; a broken connection,
            // time-out, cancel or an answer past the limit is none.
            const QByteArray body = HttpClient::answerBody(reply, kMaxShellBytes);
            // The stored date is left alone on failure, so the next call may ask again without
            // waiting out the interval.
            if (body.isEmpty())
                mUpdating.store(false);
            else
                readAnswer(body);
        });
    };
    // mUpdating stays claimed while a queued send waits for the centre's event loop.
    if (QThread::currentThread() == thread())
        send();
    else
        QMetaObject::invokeMethod(this, send, Qt::QueuedConnection);
}

void BBSParserCenter::readAnswer(const QByteArray &data)
{
    // Each read gets its own number. If read 1 is dropped and read 2 started, the callback of read
    // 1 finds 1 against 2 and leaves the state of read 2 alone.
    const quint64 reading = ++mReadingCount;
    // The list is read on the pool from its bytes alone.
    mReading = platform::PoolWork::start(
        this, [data] { return PropertyList::parse(data); },
        [this, data, reading](const std::optional<QVariant> &answer) {
            if (reading != mReadingCount || !mReading)
                return; // dropped meanwhile
            mReading = nullptr;
            finishUpdate(data, answer);
        });
}

void BBSParserCenter::finishUpdate(const QByteArray &data, const std::optional<QVariant> &answer)
{
    if (!answer) {
        qInfo().noquote() << QStringLiteral("Get id(%1) failed!").arg(Utility::appBundleIdentifier());
    } else if (answer->typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = answer->toMap();
        if (map.contains(QStringLiteral("version")) && map.contains(QStringLiteral("topic"))
            && map.contains(QStringLiteral("content"))) {
            // An answer with an equal or lower version changes neither file nor tree, yet still
            // counts as valid for the date below.
            if (versionOf(map) > currentVersion()) {
                const QString working = workingCopyPath();
                // The file is written before the tree is replaced, so a failed write leaves the
                // old rules in memory as well.
                if (!working.isEmpty() && AtomicFile::write(working, data)) {
                    qInfo().noquote() << "UPDATE SHELL SUCCESS!";
                    // The file holds these very bytes.
                    setShell(map);
                }
            }
            // Stored for any answer holding the three keys, newer or not, which starts the 600 s
            // wait. Answers that don't parse or lack a key leave the date as it was.
            platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
            defaults.setValue(QString::fromLatin1(kUpdateDateKey), platform::Clock::now());
            defaults.synchronize();
        }
    }
    mUpdating.store(false);
}

// ---- lookups ----

QVariant BBSParserCenter::objectForPath(const QString &path, const QVariant &container) const
{
    // An invalid container means the root, so passing on the result of a failed lookup starts
    // again at the top of the tree. A path without a leading "/" gives the container itself.
    QVariant current = container.isValid() ? container : shell();
    if (!path.startsWith(QLatin1Char('/')))
        return current;
    qsizetype at = 0;
    // Each round applies the component after the "/" at `at`.
    while (at < path.size() && path.at(at) == QLatin1Char('/')) {
        // In "/content/posters/1" the slashes at 0, 8 and 16 give "content", "posters" and "1",
        // and the last round finds no further slash. A trailing slash adds an empty component,
        // which is the key "" in a dictionary and index 0 in an array.
        const qsizetype next = path.indexOf(QLatin1Char('/'), at + 1);
        const QString component = path.mid(at + 1, next < 0 ? -1 : next - at - 1);
        current = step(current, component);
        if (next < 0)
            break;
        at = next;
    }
    return current;
}

std::optional<QVariantList> BBSParserCenter::itemsForPath(const QString &path, const QVariant &container) const
{
    const QVariant object = objectForPath(path, container);
    // An empty array gives an empty list, which differs from the nullopt for a missing or other
    // object.
    if (!isArray(object))
        return std::nullopt;
    return object.toList();
}

std::optional<QVariantList> BBSParserCenter::itemsForPath(const QString &path) const
{
    return itemsForPath(path, QVariant());
}

QString BBSParserCenter::stringForPath(const QString &path, const QVariant &container) const
{
    const QVariant object = objectForPath(path, container);
    // Tested before describing, so that absence stays a null string, by which nodeForPath() knows
    // there is no rule.
    if (!object.isValid())
        return QString();
    if (object.typeId() == QMetaType::QString)
        return object.toString();
    return variantDescription(object);
}

QString BBSParserCenter::stringForPath(const QString &path) const
{
    return stringForPath(path, QVariant());
}

std::shared_ptr<const BBSNode> BBSParserCenter::nodeForPath(const QString &path, const QVariant &container) const
{
    const QString text = stringForPath(path, container);
    if (text.isNull())
        return nullptr;
    return BBSNode::NodeFromPath(text);
}

std::shared_ptr<const BBSNode> BBSParserCenter::nodeForPath(const QString &path) const
{
    return nodeForPath(path, QVariant());
}

QString BBSParserCenter::forumAddressForPath(const QString &path) const
{
    const std::shared_ptr<const BBSNode> node = nodeForPath(path);
    if (!node)
        return QString();
    // The trimmed text is both the one checked and the one returned.
    const QString value = node->value().trimmed();
    return isAllowedAddress(value) ? value : QString();
}

QString BBSParserCenter::valideString(const QVariant &value)
{
    // Other types are not converted, though toString() could turn a number into digits.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool BBSParserCenter::isAllowedAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    return ServiceHosts::isForumHost(QUrl(address.trimmed()));
}

// ---- evaluation ----

BBSRuleValue BBSParserCenter::parserPath(const QString &path, const QVariant &container,
                                         const HTMLNode &currentNode, const HTMLNode &body, const QString &url,
                                         const NodeFilter &customNode) const
{
    // The shared pointer keeps the rule alive while parserScope() works with the raw one.
    const std::shared_ptr<const BBSNode> node = nodeForPath(path, container);
    return parserScope(node.get(), currentNode, body, url, customNode);
}

BBSRuleValue BBSParserCenter::parserScope(const BBSNode *node, const HTMLNode &currentNode, const HTMLNode &body,
                                          const QString &url, const NodeFilter &customNode)
{
    if (currentNode.isNull() && body.isNull() && url.isNull())
        return {};
    static const BBSNode kEmpty;
    const BBSNode &rule = node ? *node : kEmpty;

    // These constants are returned as they stand: regex, option and format don't touch them. A
    // rule with a value and no xpath ends here, which is how constant rules give their text.
    auto fallback = [&rule]() -> BBSRuleValue {
        if (!rule.defaultValue().isNull())
            return BBSRuleValue::fromText(rule.defaultValue());
        if (!rule.value().isNull())
            return BBSRuleValue::fromText(rule.value());
        if (!rule.values().isEmpty())
            return BBSRuleValue::fromTexts(rule.values());
        return {};
    };

    // Where to start.
    const QString scope = rule.scope();
    HTMLNode start;
    QString text;
    if (scope.isNull() || scope == QLatin1String("body")) {
        start = body;
    } else if (scope == QLatin1String("self")) {
        start = currentNode;
    } else if (scope == QLatin1String("self.url")) {
        text = url;
    } else {
        return fallback();
    }

    // Text is also null for "self.url" without an address; start is null then too, so the rule
    // falls back.
    if (text.isNull()) {
        if (start.isNull())
            return fallback();
        // An expression that ran out of the page's time, or came after it
        // ran out, yields nothing: not even the default.
        const bool selects = !rule.xpath().isNull() && rule.xpath() != QLatin1String("./");
        // With "./" or no xpath the budget plays no part, so such a rule keeps its default even on
        // a page whose time is spent.
        auto nothingFound = [&] {
            return selects && start.isXPathBudgetSpent() ? BBSRuleValue() : fallback();
        };
        // List rules leave here, so customNode and the text steps below don't apply to them. An
        // empty selection is returned as an empty node list and doesn't bring in the default.
        if (rule.isListScope()) {
            const std::optional<QList<HTMLNode>> nodes = start.nodesForBudgetedXPath(rule.xpath());
            if (!nodes)
                return nothingFound();
            return BBSRuleValue::fromNodes(*nodes);
        }
        HTMLNode target;
        if (rule.xpath() == QLatin1String("./"))
            target = start;
        else if (selects)
            target = start.nodeForBudgetedXPath(rule.xpath());
        if (target.isNull())
            return nothingFound();
        // The filter is given a node that is not null, and may answer a null one to make the rule
        // fall back.
        if (customNode)
            target = customNode(target);
        if (target.isNull())
            return fallback();

        if (rule.isAttrScope())
            text = target.getAttributeName(rule.key(), true);
        else if (rule.isAllTextScope())
            text = target.allContents();
        else if (rule.isTextScope())
            text = target.contents();
        else if (rule.isHtmlScope())
            text = target.XMLString();
        // Also reached when getscope names none of the four ways of reading. An empty text that is
        // not null goes on.
        if (text.isNull())
            return fallback();
    }

    if (!rule.regex().isNull()) {
        const IcuRegex::Match m = rule.compiledRegex().match(text);
        if (m.hasMatch()) {
            const int group = rule.captureIndex();
            // With "id=([0-9]+)" on "id=42", group 0 is "id=42" and group 1 is "42". As an absent
            // capture means 1, a pattern without groups falls back unless the rule sets capture to
            // 0.
            if (group < 0 || group > m.lastCapturedIndex())
                return fallback();
            text = m.captured(group);
            if (text.isNull())
                return fallback();
        } else if (rule.isNeedMatch()) {
            return fallback();
        }
        // Tests the text after the cut, or the whole text when match "0" let an unmatched one
        // through. It takes effect only in a rule that also has a regex.
        if (!rule.matchregex().isNull() && !rule.compiledMatchRegex().hasMatch(text))
            return fallback();
    }

    // With option "+" and okey "1", "41" becomes "42"; a text holding anything but digits skips
    // the arithmetic and goes straight to the format.
    if (isDigitsOnly(text)) {
        text = rule.optionHandle(text);
        if (text.isNull())
            return fallback();
    }
    return BBSRuleValue::fromText(rule.applyFormat(text));
}
