#include "forum/parsers/BBSParserRegistry.h"

#include "forum/parsers/BBSContentParser.h"
#include "forum/parsers/BBSIndexParser.h"
#include "forum/parsers/BBSJSONParser.h"
#include "forum/parsers/BBSPostThreadParser.h"
#include "forum/parsers/BBSReplyThreadParser.h"
#include "forum/parsers/BBSSearchParser.h"
#include "forum/parsers/BBSTopicJSONParser.h"
#include "forum/parsers/BBSTopicParser.h"
#include "forum/parsers/dravikBBSSearchParser.h"
#include "forum/parsers/dravikContentParser.h"
#include "forum/parsers/dravikHotIndexParser.h"
#include "forum/parsers/dravikHotTopicParser.h"
#include "forum/parsers/dravikIndexParser.h"
#include "forum/parsers/dravikNewFocusTopicParser.h"
#include "forum/parsers/dravikNewHotParser.h"
#include "forum/parsers/dravikNewStyleHotParser.h"
#include "forum/parsers/dravikPostThreadParser.h"
#include "forum/parsers/dravikSelfIndexParser.h"
#include "forum/parsers/dravikSysMsgTopicParser.h"
#include "forum/parsers/dravikTopicFocus.h"
#include "forum/parsers/dravikTopicParser.h"
#include "forum/parsers/dravikUserCenterTopicParser.h"
#include "forum/parsers/dravikUserCollectTopicParser.h"
#include "forum/parsers/dravkMsgBBSTopicParser.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Registry
{
    QMutex lock;
    QHash<QString, BBSParserRegistry::Factory> factories;
};

template <class P> void add(Registry &r, const char *name)
{
    r.factories.insert(QString::fromLatin1(name), [] { return std::unique_ptr<BBSHtmlParser>(new P()); });
}

// The classes the framework and the site bring. Listed here rather than
// registered from their own files: a static library drops an object file
// that nothing refers to, and its registration with it.
void addBuiltIns(Registry &r)
{
    add<BBSHtmlParser>(r, "BBSHtmlParser");
    add<BBSContentParser>(r, "BBSContentParser");
    add<BBSTopicParser>(r, "BBSTopicParser");
    add<BBSIndexParser>(r, "BBSIndexParser");
    add<BBSSearchParser>(r, "BBSSearchParser");
    add<BBSPostThreadParser>(r, "BBSPostThreadParser");
    add<BBSReplyThreadParser>(r, "BBSReplyThreadParser");
    add<BBSJSONParser>(r, "BBSJSONParser");
    add<BBSTopicJSONParser>(r, "BBSTopicJSONParser");

    add<dravikContentParser>(r, "dravikContentParser");
    add<dravikTopicParser>(r, "dravikTopicParser");
    add<dravikNewStyleHotParser>(r, "dravikNewStyleHotParser");
    add<dravikNewFocusTopicParser>(r, "dravikNewFocusTopicParser");
    add<dravikHotTopicParser>(r, "dravikHotTopicParser");
    add<dravikNewHotParser>(r, "dravikNewHotParser");
    add<dravikIndexParser>(r, "dravikIndexParser");
    add<dravikHotIndexParser>(r, "dravikHotIndexParser");
    add<dravikSelfIndexParser>(r, "dravikSelfIndexParser");
    add<dravikBBSSearchParser>(r, "dravikBBSSearchParser");
    add<dravkMsgBBSTopicParser>(r, "dravkMsgBBSTopicParser");
    add<dravikSysMsgTopicParser>(r, "dravikSysMsgTopicParser");
    add<dravikUserCenterTopicParser>(r, "dravikUserCenterTopicParser");
    add<dravikUserCollectTopicParser>(r, "dravikUserCollectTopicParser");
    add<dravikPostThreadParser>(r, "dravikPostThreadParser");
    add<dravikTopicFocus>(r, "dravikTopicFocus");
}

Registry &registry()
{
    static Registry *instance = [] {
        auto *r = new Registry;
        addBuiltIns(*r);
        return r;
    }();
    return *instance;
}

BBSParserRegistry::Factory factoryFor(const QString &className)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    return r.factories.value(className);
}

} // namespace

void BBSParserRegistry::registerFactory(const QString &className, Factory factory)
{
    if (className.isEmpty() || !factory)
        return;
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    r.factories.insert(className, std::move(factory));
}

bool BBSParserRegistry::contains(const QString &className)
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    return r.factories.contains(className);
}

QStringList BBSParserRegistry::classNames()
{
    Registry &r = registry();
    QMutexLocker locker(&r.lock);
    QStringList names = r.factories.keys();
    names.sort();
    return names;
}

std::unique_ptr<BBSHtmlParser> BBSParserRegistry::create(const QString &className)
{
    const Factory factory = factoryFor(className);
    return factory ? factory() : nullptr;
}

std::unique_ptr<BBSHtmlParser> BBSParserRegistry::create(const QString &className, const QByteArray &data,
                                                         const QString &pageUrl)
{
    std::unique_ptr<BBSHtmlParser> parser = create(className);
    if (!parser || !parser->loadGBKData(data))
        return nullptr;
    if (!pageUrl.isNull())
        parser->setMHtmlUrl(pageUrl);
    return parser;
}
