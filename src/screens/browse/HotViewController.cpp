/*
 * Sets up the searchable topic list for the hot threads. Address and title each come from the
 * parser rules first and fall back to built-in values when the rule is absent or empty. The
 * address is fixed when the view loads, while the title is looked up on each request. Search
 * scopes are loaded by the base class and replaced here when too few come back.
 */
#include "screens/browse/HotViewController.h"

#include "forum/model/Settings.h"
#include "forum/parsers/dravikBBSSearchParser.h"
#include "forum/parsers/dravikNewStyleHotParser.h"
#include "forum/parsers/dravikSiteHosts.h"
#include "forum/rules/BBSNode.h"
#include "forum/rules/BBSParserCenter.h"
#include "foundation/net/ServiceHosts.h"

const QString HotViewController::kDefaultTitle = QStringLiteral("岫原热帖");
const QString HotViewController::kCacheKey = QStringLiteral("hotArticle.jsp");
const QString HotViewController::kUrlRule = QStringLiteral("/topic/hot/url");
const QString HotViewController::kNameRule = QStringLiteral("/topic/hot/name");

HotViewController::HotViewController(QObject *parent) : SearchTopicViewController(parent)
{
}

QString HotViewController::hotURL()
{
    const QString ruled = BBSParserCenter::shareInstance()->forumAddressForPath(kUrlRule);
    if (!ruled.isEmpty())
        return ruled;
    return ServiceHosts::root(ServiceHosts::Service::Forum).resolved(QUrl(QStringLiteral("/hotArticle.jsp"))).toString();
}

QString HotViewController::hotTitle()
{
    const std::shared_ptr<const BBSNode> rule = BBSParserCenter::shareInstance()->nodeForPath(kNameRule);
    if (rule && !rule->value().isEmpty())
        return rule->value();
    return kDefaultTitle;
}

std::unique_ptr<BBSTopicParser> HotViewController::newParser()
{
    return std::make_unique<dravikNewStyleHotParser>();
}

bool HotViewController::hasWeather()
{
    return Settings::defaultSetting()->hasWeather();
}

std::unique_ptr<BBSSearchParser> HotViewController::searchParserClass()
{
    return std::make_unique<dravikBBSSearchParser>();
}

// The addresses are joined as plain text, so the root has to end in a slash. The three differ in
// their f value: 0, 3 and 2, in the order of the list. Each call allocates new scopes.
QList<SPScope *> HotViewController::defaultScopes()
{
    // The search host as configured, its scheme included.
    const QString root = dravikSiteHosts::root(dravikSiteHosts::Site::Search).toString();
    return {new SPScope(root + QStringLiteral("bbs?pn=1&s=0&f=0&pid=&q=%@"), QStringLiteral("全文")),
            new SPScope(root + QStringLiteral("bbs?pn=1&s=0&f=3&q=%@"), QStringLiteral("标题")),
            new SPScope(root + QStringLiteral("bbs?pn=1&s=0&f=2&q=%@"), QStringLiteral("作者"))};
}

void HotViewController::loadCacheScopes()
{
    // The base class loads first, because the count is taken from its result. Two stored scopes
    // are replaced as a whole, not topped up to three; three or more stay as they are.
    SearchTopicViewController::loadCacheScopes();
    if (scopes().size() < 3)
        setScopes(defaultScopes());
}

void HotViewController::viewDidLoad()
{
    setTopicURL(hotURL());
    SearchTopicViewController::viewDidLoad();
}
