/*
 * Reads a thread page into posts, title, counts, page numbers and the fields a reply needs. Rules
 * from BBSParserCenter are tried first, and fixed walks of the libxml tree fill in what they leave
 * open. Post bodies are cleaned in place before they become text, so reading posts changes the
 * document. The post pass also sets mOwner, which getOwner returns, and mRetAction, which
 * getReplyParams sends, so it has to run before them. releaseDocument saves the menu fields first,
 * which lets getReplyParams work after the document is gone.
 */
#include "forum/parsers/dravikContentParser.h"

#include "forum/model/BBSPost.h"
#include "forum/parsers/BBSHTMLWriter.h"
#include "forum/parsers/dravikActionTrace.h"
#include "forum/parsers/dravikBBSLink.h"
#include "forum/parsers/dravikThreadAddress.h"
#include "forum/rules/BBSNode.h"
#include "forum/rules/BBSParserCenter.h"
#include "foundation/IcuRegex.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/Clock.h"

#include <QRandomGenerator>

#include <libxml/tree.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

BBSPostPtr makePost(const QString &name, const QString &id, const QString &date, const QString &content)
{
    BBSPostPtr post(new BBSPost());
    post->setRpUserName(name);
    post->setRpUserID(id);
    post->setRpDateString(date);
    post->setMContentString(content);
    return post;
}

// The address of the mobile site's start page, whose link the service puts
// into post bodies.
QString mobileWebAddress()
{
    return QStringLiteral("http://%1/web/").arg(ServiceHosts::mobileHost());
}

// Ignores ASCII letter case, so "SCRIPT" and "script" are one name; a node without a name matches
// nothing.
bool isNameCI(const xmlChar *name, const char *wanted)
{
    return name && qstricmp(reinterpret_cast<const char *>(name), wanted) == 0;
}

// Whether an attribute value is a script address: "javascript:" (or
// "vbscript:") after the blanks and control characters that browsers skip.
bool isScriptAddress(const xmlChar *value)
{
    if (!value)
        return false;
    // Blanks and control characters are dropped and capitals lowered on the way, so a value like "
    // Java Script:x" compacts to "javascript:x". Sixteen characters are enough, as the longer
    // prefix has eleven.
    QByteArray compact;
    for (const xmlChar *p = value; *p && compact.size() < 16; ++p) {
        if (*p <= 0x20)
            continue;
        compact.append(char(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p));
    }
    return compact.startsWith("javascript:") || compact.startsWith("vbscript:");
}

QString attributeText(xmlNodePtr element, const char *name)
{
    // xmlGetProp hands over a copy that must be released with xmlFree. A missing attribute ends as
    // a null string, an empty one as an empty string that is not null.
    xmlChar *value = xmlGetProp(element, reinterpret_cast<const xmlChar *>(name));
    if (!value)
        return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

// The tap-to-load link the picture rewriting puts before a picture.
bool isTapToLoadLink(xmlNodePtr element)
{
    // All three marks are required together, because the onclick of such a link is the one handler
    // that collectActive leaves in place.
    return isNameCI(element->name, "a") &&
           attributeText(element, "onclick") == QLatin1String("displayImage(this);") &&
           attributeText(element, "href").startsWith(QLatin1String("http://showimg/"));
}

// Only gathers; removeActiveContent does the removing afterwards. Freeing a node or attribute
// during the walk would leave the next pointers of these loops dangling. The parent itself is not
// examined, only what lies below it.
void collectActive(xmlNodePtr parent, QList<xmlNodePtr> &elements, QList<xmlAttrPtr> &attributes)
{
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (isNameCI(child->name, "script") || isNameCI(child->name, "object") ||
            isNameCI(child->name, "embed")) {
            // The element goes with its whole subtree, so the walk does not descend. An embed
            // nested in an object would otherwise be listed too, and removed a second time after
            // the object had freed it.
            elements.append(child);
            continue;
        }
        const bool ownLink = isTapToLoadLink(child);
        for (xmlAttrPtr attr = child->properties; attr; attr = attr->next) {
            const char *name = reinterpret_cast<const char *>(attr->name);
            // Any name that begins with "on", in either letter case, counts as an event handler.
            // The second character is read only after the first matched, so an empty name is not
            // read past its end.
            const bool handler =
                name && (name[0] == 'o' || name[0] == 'O') && (name[1] == 'n' || name[1] == 'N');
            if (handler && !(ownLink && qstricmp(name, "onclick") == 0)) {
                attributes.append(attr);
                // Without this an attribute such as onclick="javascript:..." would also pass the
                // address test below, be listed twice and be removed twice.
                continue;
            }
            // A value held in a single text node can be read in place. Other shapes, such as a
            // value split by an entity reference, need xmlNodeGetContent, whose result is a copy
            // to free.
            if (attr->children && attr->children->type == XML_TEXT_NODE && !attr->children->next) {
                if (isScriptAddress(attr->children->content))
                    attributes.append(attr);
            } else {
                xmlChar *value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
                if (isScriptAddress(value))
                    attributes.append(attr);
                xmlFree(value);
            }
        }
        collectActive(child, elements, attributes);
    }
}

// ---- fixed searches of the page layout ----
// The built-in expressions look for the first element of a kind below a
// node. They are walks of the tree in document order that stop at the first
// hit, giving what the XPath form gives ("//div[contains(@class,'x')]"
// rooted at the node) without a search of the whole subtree each time.

// The attribute's text, or nullptr when the element has no such attribute.
// `scratch` keeps a value that is not a single text node.
const char *attributeValue(xmlNodePtr element, const char *name, std::string &scratch)
{
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        if (!attr->name || std::strcmp(reinterpret_cast<const char *>(attr->name), name) != 0)
            continue;
        xmlNodePtr text = attr->children;
        // Present but empty has to stay distinct from absent (nullptr), since a test without a
        // value, such as kUser, asks only whether the attribute exists.
        if (!text)
            return "";
        if (text->type == XML_TEXT_NODE && !text->next)
            return text->content ? reinterpret_cast<const char *>(text->content) : "";
        xmlChar *value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
        // Copying into scratch lets the libxml buffer be freed at once. The returned pointer is
        // then valid only while the caller's scratch lives unchanged.
        scratch = value ? reinterpret_cast<const char *>(value) : "";
        xmlFree(value);
        return scratch.c_str();
    }
    return nullptr;
}

// Compares the exact name, letter case included, as XPath does and unlike isNameCI above.
bool isElement(xmlNodePtr node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && node->name &&
           std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// An element named `name` whose attribute equals `value` (or, with `partial`,
// contains it, as XPath's contains() does).
struct ElementTest
{
    const char *name;
    // Null here means that the name alone decides, as for kForm; a null value means that the
    // attribute only has to be there, as for kUser.
    const char *attribute = nullptr;
    const char *value = nullptr;
    bool partial = false;

    bool operator()(xmlNodePtr node) const
    {
        if (!isElement(node, name))
            return false;
        if (!attribute)
            return true;
        std::string scratch;
        const char *actual = attributeValue(node, attribute, scratch);
        if (!actual)
            return false;
        if (!value)
            return true;
        // The partial form is a plain substring test, not a test for a class word: "atl-info"
        // accepts "atl-info clearfix" and would accept "atl-info-bar" as well.
        return partial ? std::strstr(actual, value) != nullptr : std::strcmp(actual, value) == 0;
    }
};

// The first descendant of `parent` that passes `test`, in document order;
// with `inside`, only one that also lies below an element passing `inside`.
xmlNodePtr firstBelow(xmlNodePtr parent, const ElementTest &test, const ElementTest *inside = nullptr,
                      bool within = false)
{
    if (!parent)
        return nullptr;
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if ((!inside || within) && test(child))
            return child;
        // Once an ancestor passes `inside`, the flag stays set for everything below it. A child is
        // tested as a hit before it is tested as a container, so no element counts as its own
        // container. The starting node is tested as neither.
        if (xmlNodePtr found = firstBelow(child, test, inside, within || (inside && (*inside)(child))))
            return found;
    }
    return nullptr;
}

// "//name[@attribute=value]/child": the first `child` element whose parent
// passes `parentTest`.
xmlNodePtr firstChildOf(xmlNodePtr parent, const ElementTest &parentTest, const ElementTest &childTest)
{
    if (!parent)
        return nullptr;
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        // The parent test applies to the immediate parent, which may be the starting node itself;
        // a form deeper inside the pager block does not match.
        if (childTest(child) && parentTest(parent))
            return child;
        if (xmlNodePtr found = firstChildOf(child, parentTest, childTest))
            return found;
    }
    return nullptr;
}

void allBelow(xmlNodePtr parent, const ElementTest &test, QList<HTMLNode> &out)
{
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        // The walk goes on below a hit, so an item nested in another is listed as well, right
        // after the outer one.
        if (test(child))
            out.append(HTMLNode(child));
        allBelow(child, test, out);
    }
}

// A text's integer as the counters mean it: leading blanks, a sign, then
// digits (0 without any; clamped to 64 bits), so "1,523" reads 1.
qint64 longLongValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    // Reading the character and stepping past it happen together, and a plus sign is passed over
    // in the same way. Only one sign is taken, so "--5" reads 0.
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    quint64 value = 0;
    constexpr quint64 kLimit = quint64(std::numeric_limits<qint64>::max());
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + quint64(text.at(i).unicode() - '0');
        if (value > kLimit) {
            value = kLimit;
            break;
        }
    }
    return negative ? -qint64(value) : qint64(value);
}

HTMLNode handle(xmlNodePtr node)
{
    // A walk that found nothing becomes a null HTMLNode, so its callers can use the same isNull()
    // test as after an XPath search.
    return node ? HTMLNode(node) : HTMLNode();
}

// The initialisers follow the member order name, attribute, value, partial. Without the final true
// the whole class value must be equal, so a div with class "atl-item first" is not an item,
// whereas kContent and kInfo tolerate added classes.
const ElementTest kItem{"div", "class", "atl-item"};
const ElementTest kContent{"div", "class", "bbs-content", true};
const ElementTest kInfo{"div", "class", "atl-info", true};
const ElementTest kHead{"div", "class", "atl-head"};
const ElementTest kUser{"a", "uid"};
const ElementTest kPostHead{"div", "id", "post_head"};
const ElementTest kTitle{"span", "class", "s_title"};
const ElementTest kHeadInfo{"div", "class", "atl-info"};
const ElementTest kPages{"div", "class", "atl-pages"};
const ElementTest kForm{"form"};

} // namespace

dravikContentParser::dravikContentParser() = default;
dravikContentParser::~dravikContentParser() = default;

BBSParserCenter *dravikContentParser::parserCenter() const
{
    // A centre set on this parser takes precedence over the shared one.
    return mCenter ? mCenter : BBSParserCenter::shareInstance();
}

void dravikContentParser::takeSettings()
{
    BBSContentParser::takeSettings();
    // The template is kept with the parser, so the post pass goes back to the user defaults only
    // when this step has not run and the member is still null.
    mActionTemplate = dravikActionTrace::templateText();
    setParserCenter(parserCenter());
}

QStringList dravikContentParser::imgAttributes() const
{
    return {QStringLiteral("original")};
}

QString dravikContentParser::filtContentString(const QString &text)
{
    return text;
}

QString dravikContentParser::random3Text()
{
    // The value is 0 to 898 and is padded to three places, 7 giving "007", so datetime13 gets the
    // same number of characters each time.
    const quint32 value = QRandomGenerator::global()->generate() % 899u;
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

QString dravikContentParser::datetime13()
{
    // Ten digits of seconds and three random ones make the 13: 1700000000 and 42 give
    // "1700000000042". The last three are therefore not milliseconds. A clock before 1970 counts
    // as second 0.
    const qint64 seconds = platform::Clock::nowMSecs() / 1000;
    return QString::number(quint64(qMax<qint64>(seconds, 0))) + random3Text();
}

bool dravikContentParser::isInnerItem(const QString &address)
{
    return dravikThreadAddress::isInnerItem(address);
}

QString dravikContentParser::getReplyURL()
{
    // The path is added without a slash, so the root's text has to end in one.
    return ServiceHosts::root(ServiceHosts::Service::Forum).toString() +
           QStringLiteral("api?method=bbs.ice.reply");
}

BBSPostPtr dravikContentParser::getOwner()
{
    // Filled in by the post pass as a side effect; null as long as no opening post has been met.
    return mOwner;
}

// ---- post bodies ----

void dravikContentParser::removeActiveContent(const HTMLNode &node)
{
    xmlNodePtr root = node.htmlNode();
    if (!root)
        return;
    QList<xmlNodePtr> elements;
    QList<xmlAttrPtr> attributes;
    collectActive(root, elements, attributes);
    HTMLNode handle(node);
    for (xmlAttrPtr attr : attributes)
        HTMLNode(attr->parent).removeAttribute(attr);
    for (xmlNodePtr element : elements)
        handle.removeChild(element);
}

void dravikContentParser::postContentXMLFilter(const HTMLNode &node)
{
    if (node.isNull())
        return;
    // A node is cleaned once: rewriting the pictures again would add a
    // second tap-to-load link.
    if (!mCleaned.insert(node.htmlNode()).second)
        return;
    HTMLNode body(node);
    // Frames, styles and links to the mobile start page go before the picture and video rewriting,
    // so the rewriting works on the reduced body.
    body.removeChildWithTags(QStringLiteral("iframe"));
    body.removeChildWithTag(QStringLiteral("style"));
    body.removeChildWithTag(QStringLiteral("a"), QStringLiteral("href"), mobileWebAddress());
    handleImgNode(body);
    handleVideoNode(body);
    // Comes last so that the markup added by the picture and video rewriting is checked too;
    // isTapToLoadLink then spares the one handler that rewriting needs.
    removeActiveContent(body);
}

std::optional<QList<BBSPostPtr>> dravikContentParser::getAllPost()
{
    return getAllPostFromNewVersion(mHTMLParser().body());
}

std::optional<QList<BBSPostPtr>> dravikContentParser::getAllPostAhead(qsizetype run, const FloorsAhead &ahead)
{
    return getAllPostFromNewVersion(mHTMLParser().body(), run, ahead);
}

// Works in two passes: the rules first, then the built-in layout, which runs only when there is
// neither a floor nor an opening post. nullopt means there was no document, an empty list that no
// floor was found. An item recognised as the opening post goes to mOwner and not into the list.
std::optional<QList<BBSPostPtr>> dravikContentParser::getAllPostFromNewVersion(const HTMLNode &body, qsizetype run,
                                                                                 const FloorsAhead &ahead)
{
    if (body.isNull())
        return std::nullopt;
    QList<BBSPostPtr> posts;
    // The floors read since the last run handed ahead, handed on once they
    // are `run` or more and `more` items follow.
    qsizetype handed = 0;
    auto handAhead = [&](bool more) {
        // A run of 0 or less counts as 1. With a run of 20 and 45 items that each add a floor, 20
        // and 20 are handed ahead and the last five come only with the result. The returned list
        // holds every floor, those handed ahead included, so a receiver of both must not add them
        // twice.
        if (ahead && more && posts.size() - handed >= std::max<qsizetype>(run, 1)) {
            ahead(posts.mid(handed));
            handed = posts.size();
        }
    };
    const QString url = mHtmlUrl();
    BBSParserCenter *center = parserCenter();

    // Rules.
    bool starterFound = false;
    // Given to the content rule only; the author, id and date rules run without a filter.
    const BBSParserCenter::NodeFilter clean = [this](const HTMLNode &target) {
        postContentXMLFilter(target);
        return target;
    };
    if (center) {
        const std::optional<QVariantList> wrappers = center->itemsForPath(QStringLiteral("/content/posters"));
        const QVariantList wrapperList = wrappers.value_or(QVariantList());
        for (qsizetype w = 0; w < wrapperList.size(); ++w) {
            const QVariant &wrapper = wrapperList.at(w);
            const BBSRuleValue list =
                center->parserPath(QStringLiteral("/path"), wrapper, HTMLNode(), body, url);
            // A wrapper whose path selects no nodes is passed over and the next one is tried. The
            // floors of all the wrappers that do select nodes end up in one list, in rule order.
            if (!list.isNodes())
                continue;
            // The wrapper's rules, looked up once for all its items.
            using Rule = std::shared_ptr<const BBSNode>;
            auto rule = [&](const char *path) {
                return center->nodeForPath(QString::fromLatin1(path), wrapper);
            };
            const Rule contentRule = rule("/item/content");
            const Rule firstAuthorRule = rule("/item/firstauthor");
            const Rule firstAuthorIdRule = rule("/item/firstauthorid");
            const Rule firstDateRule = rule("/item/firstdate");
            const Rule authorRule = rule("/item/author");
            const Rule authorIdRule = rule("/item/authorid");
            const Rule dateRule = rule("/item/date");
            const QList<HTMLNode> &items = list.nodes();
            for (qsizetype at = 0; at < items.size(); ++at) {
                const HTMLNode &item = items.at(at);
                if (item.isNull())
                    continue;
                auto text = [&](const Rule &node, const BBSParserCenter::NodeFilter &filter = {}) {
                    return BBSParserCenter::parserScope(node.get(), item, body, url, filter).text();
                };
                const QString content = text(contentRule, clean);
                bool isStarter = false;
                QString firstAuthor, firstAuthorId, firstDate;
                // The three first-author rules run only until one item has yielded a first author;
                // from then on no other item can become the opening post.
                if (!starterFound) {
                    firstAuthor = text(firstAuthorRule);
                    firstAuthorId = text(firstAuthorIdRule);
                    firstDate = text(firstDateRule);
                    if (!firstAuthor.isNull()) {
                        starterFound = true;
                        isStarter = true;
                    }
                }
                const QString author = text(authorRule);
                const QString authorId = text(authorIdRule);
                const QString date = text(dateRule);
                // An ordinary author decides first, so an item that has one is a floor even when
                // the first-author rule matched too. An item without one is the opening post if it
                // was just recognised as such. After that point it is kept as a floor with a null
                // name, and before it the item is dropped.
                if (!author.isNull())
                    posts.append(makePost(author, authorId, date, content));
                else if (isStarter)
                    mOwner = makePost(firstAuthor, firstAuthorId, firstDate, content);
                else if (starterFound)
                    posts.append(makePost(QString(), authorId, date, content));
                // An item still to come is enough here, whether or not it will yield a floor, so
                // the last batch handed ahead may already complete the list.
                handAhead(at + 1 < items.size() || w + 1 < wrapperList.size());
            }
        }
    }

    // Built-in expressions, when the rules found nothing.
    if (posts.isEmpty() && !mOwner) {
        // The two expressions search the same text separately, so the blank between the parts can
        // serve both: "作者：abc 时间：2020-01-02 03:04:05" gives "abc" and "2020-01-02 03:04:05".
        static const IcuRegex authorForm(QStringLiteral("(作者|楼主|楼主啊)：(\\S+)\\s+"));
        static const IcuRegex dateForm(QStringLiteral("\\s+时间：(\\S+\\s\\S+)"));
        // The items: //div[@class='atl-item'].
        QList<HTMLNode> items;
        allBelow(body.htmlNode(), kItem, items);
        // Searched for at most once per call: nullopt means not looked for yet, a null node means
        // looked for and not there.
        std::optional<HTMLNode> headInfo;
        for (qsizetype at = 0; at < items.size(); ++at) {
            const HTMLNode &item = items.at(at);
            // //div[contains(@class,'bbs-content')] and //div[contains(@class,'atl-info')] below the item.
            const HTMLNode contentNode = handle(firstBelow(item.htmlNode(), kContent));
            HTMLNode info = handle(firstBelow(item.htmlNode(), kInfo));
            bool isStarter = false;
            // An item without an info block of its own is taken for the opening post, whose author
            // and date stand in the page head.
            if (info.isNull()) {
                // //div[@class='atl-head']//div[contains(@class,'atl-info')] in the body.
                if (!headInfo)
                    headInfo = handle(firstBelow(body.htmlNode(), kInfo, &kHead));
                info = *headInfo;
                isStarter = true;
            }
            if (info.isNull())
                continue;
            QString content;
            if (!contentNode.isNull()) {
                // Has to come before the next line, which writes its text from the changed tree.
                postContentXMLFilter(contentNode);
                content = BBSHTMLWriter::HTMLString(contentNode);
            }
            const QString infoText = info.allContents();
            const IcuRegex::Match authorMatch = authorForm.match(infoText);
            const IcuRegex::Match dateMatch = dateForm.match(infoText);
            const HTMLNode user = handle(firstBelow(info.htmlNode(), kUser));
            BBSPostPtr post =
                makePost(authorMatch.hasMatch() ? authorMatch.captured(2) : QString(),
                         user.isNull() ? QString() : user.getAttributeNamed(QStringLiteral("uid")),
                         dateMatch.hasMatch() ? dateMatch.captured(1) : QString(), content);
            if (isStarter)
                mOwner = post;
            else
                posts.append(post);
            handAhead(at + 1 < items.size());
        }
    }

    // Made once and then kept, so reading the same page again does not change the time stamp a
    // reply will carry.
    if (mRetAction.isNull())
        mRetAction = dravikActionTrace::make(
            datetime13(), mActionTemplate.isNull() ? dravikActionTrace::templateText() : mActionTemplate);
    return posts;
}

// ---- title, counts and paging ----

QString dravikContentParser::getPostsTitleAndPostsReplyInfo(quint64 *views, quint64 *replies)
{
    const HTMLNode body = mHTMLParser().body();
    if (body.isNull())
        return QString();
    const QString url = mHtmlUrl();
    QString title, access, reply;
    if (BBSParserCenter *center = parserCenter()) {
        title = center->parserPath(QStringLiteral("/content/info/title"), QVariant(), HTMLNode(), body, url)
                    .text();
        access = center->parserPath(QStringLiteral("/content/info/access"), QVariant(), HTMLNode(), body, url)
                     .text();
        reply = center->parserPath(QStringLiteral("/content/info/reply"), QVariant(), HTMLNode(), body, url)
                    .text();
    }
    // One missing count is enough to start the built-in search, and a match there replaces both
    // counts, including one the rules had already found.
    if (access.isNull() || reply.isNull()) {
        static const IcuRegex countsForm(
            QStringLiteral("(点击|访问数)：\\s*(\\d+)\\s+(回复|回复数)：\\s*(\\d+)"));
        // //div[@id='post_head']//div[@class='atl-info']
        const HTMLNode info = handle(firstBelow(body.htmlNode(), kHeadInfo, &kPostHead));
        if (!info.isNull()) {
            const IcuRegex::Match counts = countsForm.match(info.allContents().remove(QLatin1Char('\n')));
            if (counts.hasMatch()) {
                // Groups 1 and 3 are the labels, the numbers are 2 and 4: "点击：1523 回复：48" gives
                // 1523 views and 48 replies.
                access = counts.captured(2);
                reply = counts.captured(4);
            }
        }
    }
    if (title.isNull()) {
        // //div[@id='post_head']//span[@class='s_title']
        const HTMLNode heading = handle(firstBelow(body.htmlNode(), kTitle, &kPostHead));
        if (!heading.isNull())
            title = heading.allContents();
    }
    // An output is written only when its count was found, so the caller has to set a starting
    // value; a null pointer means the count is not wanted.
    if (!access.isNull() && views)
        *views = quint64(longLongValue(access));
    if (!reply.isNull() && replies)
        *replies = quint64(longLongValue(reply));
    return title;
}

BBSLinkPtr dravikContentParser::getLinkInfo()
{
    QSharedPointer<dravikBBSLink> link(new dravikBBSLink());
    // Page 1 of 1 is the answer whenever neither the rules nor the pager form say more, so the
    // link is not null on any path.
    link->setCurrentPage(1);
    link->setTotalPage(1);
    // getPageLink derives other pages from this address and the current page number: with current
    // page 2, "-2.shtml" becomes "-5.shtml" for page 5. A wrong current page would leave it
    // without a marker to replace.
    link->setOldPageURL(mHtmlUrl());
    const HTMLNode body = mHTMLParser().body();
    if (body.isNull())
        return link;
    const QString url = mHtmlUrl();

    // The first entry that yields text wins, whatever intValue makes of that text. nullopt, from a
    // missing centre, path or text, leaves the value to the pager form below.
    auto fromRules = [&](const QString &path) -> std::optional<int> {
        BBSParserCenter *center = parserCenter();
        if (!center)
            return std::nullopt;
        const std::optional<QVariantList> entries = center->itemsForPath(path);
        for (const QVariant &entry : entries ? *entries : QVariantList()) {
            const QString value =
                center->parserPath(QStringLiteral("/path"), entry, HTMLNode(), body, url).text();
            if (!value.isNull())
                return BBSNode::intValue(value);
        }
        return std::nullopt;
    };
    const std::optional<int> total = fromRules(QStringLiteral("/content/nextLink/totalPage"));
    const std::optional<int> current = fromRules(QStringLiteral("/content/nextLink/currentPage"));
    if (total)
        link->setTotalPage(*total);
    if (current)
        link->setCurrentPage(*current);
    if (total && current)
        return link;

    // //div[@class='atl-pages']/form
    const HTMLNode form = handle(firstChildOf(body.htmlNode(), kPages, kForm));
    if (form.isNull())
        return link;
    // Total and current are filled in separately, so a value found by the rules is not overwritten
    // by the form.
    if (!current) {
        const HTMLNode strong = form.nodeForXPath(QStringLiteral("/strong"));
        if (!strong.isNull())
            link->setCurrentPage(BBSNode::intValue(strong.contents()));
    }
    if (!total) {
        // Takes the last argument of the call in the form's handler: "return go(this, 12);" gives
        // 12.
        static const IcuRegex lastPage(QStringLiteral(",\\s*(\\d+)\\);"));
        const QString pages = lastPage.capture(form.getAttributeNamed(QStringLiteral("onsubmit")), 1);
        if (!pages.isNull())
            link->setTotalPage(BBSNode::intValue(pages));
    }
    return link;
}

// ---- replies ----

QMap<QString, QString> dravikContentParser::menuFields() const
{
    QMap<QString, QString> fields;
    const HTMLNode body = mHTMLParser().body();
    const HTMLNode menu =
        body.isNull()
            ? HTMLNode()
            : body.nodeForXPath(QStringLiteral("//div[@id='post_head']/div[contains(@class,'atl-menu')]"));
    if (menu.isNull())
        return fields;
    // One attribute may fill two form fields, as the block id does; nullptr marks an unused second
    // place.
    static const struct
    {
        const char *attribute;
        const char *fields[2];
    } kMap[] = {
        {"js_blockid", {"params.item", "params.appBlock"}},
        {"js_postid", {"params.artId", "params.postId"}},
        {"js_activityurl", {"params.preUrl", nullptr}},
        {"js_title", {"params.preTitle", nullptr}},
        {"_host", {"params.preUserId", nullptr}},
        {"js_activityusername", {"params.preUserName", nullptr}},
        {"js_posttime", {"params.prePostTime", nullptr}},
        {"js_appid", {"params.appId", nullptr}},
    };
    for (const auto &entry : kMap) {
        const QString value = menu.getAttributeNamed(QString::fromLatin1(entry.attribute));
        // An attribute that reads as null leaves its fields out of the map altogether.
        if (value.isNull())
            continue;
        for (const char *field : entry.fields) {
            if (field)
                fields.insert(QString::fromLatin1(field), value);
        }
    }
    return fields;
}

void dravikContentParser::releaseDocument()
{
    // Must happen before the base class releases the document, because menuFields reads the page.
    // A set that is already saved stays, so a second release does not replace it with an empty
    // one.
    if (!mMenuFields)
        mMenuFields = menuFields();
    // The set holds bare node addresses. A later document may be given the same addresses, and its
    // bodies would then pass for already cleaned.
    mCleaned.clear();
    BBSContentParser::releaseDocument();
}

std::optional<QMap<QString, QString>> dravikContentParser::getReplyParams()
{
    // The saved fields are preferred, which makes the call possible after releaseDocument; before
    // that they are read from the page each time.
    QMap<QString, QString> fields = mMenuFields ? *mMenuFields : menuFields();
    fields.insert(QStringLiteral("params.sourceName"), QStringLiteral("岫原论坛"));
    fields.insert(QStringLiteral("params.bScore"), QStringLiteral("true"));
    fields.insert(QStringLiteral("params.bWeiBo"), QStringLiteral("false"));
    fields.insert(QStringLiteral("params.type"), QStringLiteral("3"));
    // Without a completed post pass there is no trace, and the field is left out instead of being
    // sent empty.
    if (!mRetAction.isNull())
        fields.insert(QStringLiteral("params.action"), mRetAction);
    return fields;
}
