/*
 * Sets up the topic list for the front page: the address comes from the parser rules when they
 * have one, otherwise from the configured focus host, and is fixed when the view loads.
 */
#include "screens/browse/FocusViewController.h"

#include "forum/model/Settings.h"
#include "forum/parsers/dravikNewFocusTopicParser.h"
#include "forum/parsers/dravikSiteHosts.h"
#include "forum/rules/BBSParserCenter.h"

const QString FocusViewController::kTitle = QStringLiteral("岫原聚焦");
const QString FocusViewController::kCacheKey = QStringLiteral("focus.shtml");
const QString FocusViewController::kUrlRule = QStringLiteral("/topic/focus/url");

FocusViewController::FocusViewController(QObject *parent) : TopicViewController(parent)
{
}

QString FocusViewController::focusURL()
{
    const QString ruled = BBSParserCenter::shareInstance()->forumAddressForPath(kUrlRule);
    if (!ruled.isEmpty())
        return ruled;
    return dravikSiteHosts::root(dravikSiteHosts::Site::Focus).toString();
}

std::unique_ptr<BBSTopicParser> FocusViewController::newParser()
{
    return std::make_unique<dravikNewFocusTopicParser>();
}

// Read from the settings on each call, so a changed setting shows at the next query.
bool FocusViewController::hasWeather()
{
    return Settings::defaultSetting()->hasWeather();
}

void FocusViewController::viewDidLoad()
{
    // The address must be in place before the base class's viewDidLoad() runs.
    setTopicURL(focusURL());
    TopicViewController::viewDidLoad();
}
