/*
 * Collects forum threads by two routes. getAllItems() first runs the rules under
 * "/topic/focus/parsers/wrap" and returns their items if there are any; otherwise it reads the
 * left column, then the sections of the right one, with the built-in expressions. Most links pass
 * through appendLinks(), which labels them with a section name and drops addresses that
 * isForumPost() refuses. getList() stands apart: it reads one block chosen by id and has its own
 * title limits.
 */
#include "forum/parsers/dravikNewFocusTopicParser.h"

#include "forum/model/BBSItem.h"
#include "forum/parsers/dravikTopicRulePass.h"
#include "foundation/NSStringFilter.h"
#include "foundation/net/ServiceHosts.h"

#include <QUrl>

namespace {

// Links without a title attribute are left out because appendLinks() is asked to take the title
// from that attribute here.
const QString kLeftLinks = QStringLiteral(
    "//div[contains(@class,'tui-left')]//div[contains(@class,'bd')]//ul/li/div/div[@class='summary-title']//a[@title]");
// The closing "/.." steps back from the heading to its container, so a container counts only with
// an "hd" block directly below it. The union holds a container once even if both halves match it.
const QString kSections = QStringLiteral(
    "//div[contains(@class,'tui-list-box') and contains(@class,'tui-section')]/div[contains(@class,'hd')]/.."
    "|//div[contains(@class,'tui-tabsection') and contains(@class,'topic_tab')]/div[contains(@class,'hd')]/..");
const QString kSectionLists = QStringLiteral(
    "//div[contains(@class,'bd')]/div[contains(@class,'tui-text-list') or contains(@class,'tui-topnews')]");
const QString kHeadlineLinks = QStringLiteral("//ul/li/h3/a");

// A null node, a failed expression and an expression without matches all become an empty list, so
// callers can loop without checking.
QList<HTMLNode> select(const HTMLNode &node, const QString &xpath)
{
    return node.isNull() ? QList<HTMLNode>() : node.nodesForXPath(xpath).value_or(QList<HTMLNode>());
}

} // namespace

dravikNewFocusTopicParser::dravikNewFocusTopicParser() = default;
dravikNewFocusTopicParser::~dravikNewFocusTopicParser() = default;

// The host is compared, so callers complete a relative address with addURLPath() first. The path
// test is a plain prefix: "/post-1.html" passes, and so does "/posts".
bool dravikNewFocusTopicParser::isForumPost(const QString &address)
{
    if (address.isEmpty())
        return false;
    const QUrl url(address);
    return ServiceHosts::isHost(url, ServiceHosts::Service::Forum) && url.path().startsWith(QLatin1String("/post"));
}

// Adds to the caller's list in the order of the calls and does not compare with what is there, so
// a thread linked from two sections appears twice.
void dravikNewFocusTopicParser::appendLinks(QList<BBSItemPtr> &items, const HTMLNode &below, const QString &xpath,
                                            const QString &section, bool titleFromAttribute) const
{
    for (const HTMLNode &link : select(below, xpath)) {
        const QString title =
            titleFromAttribute ? link.getAttributeNamed(QStringLiteral("title")) : link.contents();
        const QString url = addURLPath(link.getAttributeNamed(QStringLiteral("href")));
        // size() counts UTF-16 units and is 0 for a null title, so a missing or one-character
        // title is dropped while "发现", with 2, stays.
        if (!isForumPost(url) || title.size() < 2)
            continue;
        auto item = BBSItemPtr::create();
        item->setTitle(title);
        item->setUrlString(url);
        item->setOtherDes(section);
        items.append(item);
    }
}

std::optional<QList<BBSItemPtr>> dravikNewFocusTopicParser::getAllItems()
{
    const HTMLNode body = mHTMLParser().body();
    if (body.isNull())
        return std::nullopt;

    QList<BBSItemPtr> items = dravikTopicRulePass::items(*this, QStringLiteral("/topic/focus/parsers/wrap"),
                                                          dravikTopicRulePass::Clean::AllButTitleAuthor, QStringLiteral(""));
    if (!items.isEmpty())
        return items;

    appendLinks(items, body, kLeftLinks, QStringLiteral("发现"), true);

    // Without a right column this node is null, select() gives no sections, and the left column's
    // items are returned alone.
    const HTMLNode right = body.nodeForXPath(QStringLiteral("//div[contains(@class,'tui-right')]"));
    // The first three layouts each end in continue, so a section is read in one way only: tabs,
    // heading, headline, then plain lists. One that fits a layout but yields no thread is not
    // tried with the next.
    for (const HTMLNode &section : select(right, kSections)) {
        // A tabbed section: each tab body takes its tab's title.
        const QList<HTMLNode> tabs = select(section, QStringLiteral("/div[@class='hd']/ul/li/a"));
        if (!tabs.isEmpty()) {
            const QList<HTMLNode> bodies =
                select(section, QStringLiteral("/div[contains(@class,'bd')]/div[@class='bd']"));
            // Tabs and bodies are paired by index. With two tabs and three bodies the third body
            // is still read, under a null name; a tab without a body is ignored.
            for (qsizetype i = 0; i < bodies.size(); ++i) {
                QString name;
                if (i < tabs.size() && !tabs.at(i).contents().isNull())
                    name = NSStringFilter::filterAllWarningString(tabs.at(i).contents());
                appendLinks(items, bodies.at(i), kHeadlineLinks, name, true);
            }
            continue;
        }
        // A section with a heading.
        const HTMLNode heading = section.nodeForXPath(QStringLiteral("//div[@class='hd']/h2"));
        const QString name = heading.isNull() ? QString() : heading.contents();
        // An h2 without text counts as no heading, and the section goes on to the headline test.
        if (!name.isEmpty()) {
            for (const HTMLNode &list : select(section, kSectionLists))
                appendLinks(items, list, kHeadlineLinks, name, true);
            continue;
        }
        // A headline: one item, nothing else of the section.
        const HTMLNode headline =
            section.nodeForXPath(QStringLiteral("//ul/li[contains(@class,'cf')]/div[@class='summary']/../h3/a"));
        // The link's presence alone settles the layout: if its address or title is refused, the
        // section adds nothing. The item gets no section name.
        if (!headline.isNull()) {
            const QString title = headline.contents();
            const QString url = addURLPath(headline.getAttributeNamed(QStringLiteral("href")));
            if (isForumPost(url) && title.size() >= 2) {
                auto item = BBSItemPtr::create();
                item->setTitle(title);
                item->setUrlString(url);
                items.append(item);
            }
            continue;
        }
        // The name is null or empty by now, since any other took the heading branch, so these
        // items carry no section label.
        for (const HTMLNode &list : select(section, kSectionLists))
            appendLinks(items, list, QStringLiteral("//ul/li/span/a"), name, true);
    }
    return items;
}

QList<BBSItemPtr> dravikNewFocusTopicParser::getList(const HTMLNode &node, const QString &divId,
                                                     const QString &name) const
{
    QList<BBSItemPtr> items;
    // An id that would end the XPath literal selects nothing.
    if (divId.contains(QLatin1Char('\'')))
        return items;
    for (const HTMLNode &link : select(node, QStringLiteral("//div[@id='%1']//p/a").arg(divId))) {
        const QString url = addURLPath(link.getAttributeNamed(QStringLiteral("href")));
        const QString title = link.contents();
        // Stricter than appendLinks(): the link text must have 3 to 1023 units, so "发现" passes
        // there but is dropped here.
        if (!isForumPost(url) || title.size() < 3 || title.size() > 1023)
            continue;
        auto item = BBSItemPtr::create();
        item->setTitle(title);
        item->setUrlString(url);
        item->setOtherDes(name);
        items.append(item);
    }
    return items;
}
