#include "forum/html/HTMLNode.h"

#include "forum/html/HTMLTree.h"
#include "forum/html/HTMLXPath.h"

#include <libxml/HTMLtree.h>
#include <libxml/xmlsave.h>

#include <cstring>

namespace {

QString fromXml(const xmlChar *text)
{
    if (!text)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

const xmlChar *toXml(const QByteArray &utf8)
{
    return reinterpret_cast<const xmlChar *>(utf8.constData());
}

QByteArray view(const xmlChar *text)
{
    if (!text)
        return QByteArray();
    const char *chars = reinterpret_cast<const char *>(text);
    return QByteArray::fromRawData(chars, qsizetype(std::strlen(chars)));
}

// Exact, partial (the name contains the wanted text) or case-free matching
// of a libxml2 name against a wanted one.
class NameMatcher
{
public:
    NameMatcher(const QString &wanted, bool partial, bool noCase)
        : mText(wanted)
        , mUtf8(wanted.toUtf8())
        , mPartial(partial)
        , mNoCase(noCase)
    {
    }

    bool matches(const xmlChar *name) const
    {
        if (!name || mText.isNull())
            return false;
        if (mPartial && mText.isEmpty())
            return false;
        if (!mNoCase) {
            const QByteArray have = view(name);
            return mPartial ? have.contains(mUtf8) : have == mUtf8;
        }
        const QString have = fromXml(name);
        return mPartial ? have.contains(mText, Qt::CaseInsensitive)
                        : have.compare(mText, Qt::CaseInsensitive) == 0;
    }

private:
    QString mText;
    QByteArray mUtf8;
    bool mPartial;
    bool mNoCase;
};

bool isElement(xmlNodePtr node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

// Calls `visit` for every descendant of `root` in document order (a node,
// its children, then its next sibling) until it answers false.
template <typename Visit>
void forEachBelow(xmlNodePtr root, Visit visit)
{
    if (!root || root->type == XML_ENTITY_REF_NODE)
        return;
    xmlNodePtr node = root->children;
    while (node) {
        if (!visit(node))
            return;
        if (node->children && node->type != XML_ENTITY_REF_NODE) {
            node = node->children;
            continue;
        }
        while (node != root && !node->next)
            node = node->parent;
        if (node == root || !node)
            return;
        node = node->next;
    }
}

// The text of the first piece of the attribute that carries text.
QString attributeText(xmlAttrPtr attribute)
{
    if (!attribute)
        return QString();
    for (xmlNodePtr piece = attribute->children; piece; piece = piece->next) {
        if (piece->content)
            return fromXml(piece->content);
    }
    return QString();
}

xmlAttrPtr firstAttributeOf(xmlNodePtr node, const QByteArray &name)
{
    if (!isElement(node) || name.isNull())
        return nullptr;
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
        if (view(attribute->name) == name)
            return attribute;
    }
    return nullptr;
}

// The value of the node's first attribute of that name, as UTF-8 bytes
// (null when it has none); for comparisons without building a QString.
QByteArray attributeBytes(xmlNodePtr node, const QByteArray &name)
{
    xmlAttrPtr attribute = firstAttributeOf(node, name);
    if (!attribute)
        return QByteArray();
    for (xmlNodePtr piece = attribute->children; piece; piece = piece->next) {
        if (piece->content)
            return view(piece->content);
    }
    return QByteArray();
}

bool valueMatches(const QByteArray &have, const QByteArray &wanted, bool partial)
{
    if (have.isNull() || wanted.isNull())
        return false;
    if (partial)
        return !wanted.isEmpty() && have.contains(wanted);
    return have == wanted;
}

// A tag is a complete "<…>": replaced by one blank. A "<" without a later
// ">" stays.
QString flattenTags(const QString &html)
{
    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype open = html.indexOf(QLatin1Char('<'), i);
        if (open < 0) {
            out.append(QStringView(html).mid(i));
            break;
        }
        const qsizetype close = html.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            out.append(QStringView(html).mid(i));
            break;
        }
        out.append(QStringView(html).mid(i, open - i));
        out.append(QLatin1Char(' '));
        i = close + 1;
    }
    return out;
}

} // namespace

HTMLNode::HTMLNode() = default;

HTMLNode::HTMLNode(std::shared_ptr<HTMLTree> tree, xmlNodePtr node)
    : mTree(std::move(tree))
    , mNode(node)
{
}

HTMLNode::HTMLNode(xmlNodePtr node)
    : mTree(HTMLTree::ownerOf(node))
    , mNode(node)
{
}

HTMLNode HTMLNode::HTMLNodeWithXMLNode(xmlNodePtr node)
{
    return HTMLNode(node);
}

HTMLNode::HTMLNode(const QString &name)
{
    if (name.isEmpty())
        return;
    xmlNodePtr node = xmlNewNode(nullptr, toXml(name.toUtf8()));
    if (!node)
        return;
    mTree = HTMLTree::forDetachedNode(node);
    mNode = node;
}

HTMLNode::HTMLNode(const QString &name, const QString &stringValue)
    : HTMLNode(name)
{
    setStringValue(stringValue);
}

HTMLNode HTMLNode::htmlNodeWithName(const QString &name)
{
    return HTMLNode(name);
}

HTMLNode HTMLNode::wrap(xmlNodePtr node) const
{
    if (!node)
        return HTMLNode();
    return HTMLNode(mTree, node);
}

bool HTMLNode::htmlNodeIsNull() const
{
    return !mNode || mNode->parent || !mNode->_private || mNode->type == XML_HTML_DOCUMENT_NODE
        || mNode->type == XML_DOCUMENT_NODE;
}

bool HTMLNode::isXmlNodePtr(xmlNodePtr node)
{
    return HTMLTree::isChildKind(node);
}

bool HTMLNode::isXmlDocPtr(xmlNodePtr node)
{
    return node && node->type == XML_DOCUMENT_NODE;
}

// ---------------------------------------------------------------- navigation

HTMLNode HTMLNode::parent() const
{
    return mNode ? wrap(mNode->parent) : HTMLNode();
}

HTMLNode HTMLNode::nextSibling() const
{
    return mNode ? wrap(mNode->next) : HTMLNode();
}

HTMLNode HTMLNode::previousSibling() const
{
    return mNode ? wrap(mNode->prev) : HTMLNode();
}

HTMLNode HTMLNode::firstChild() const
{
    if (!mNode || mNode->type == XML_ENTITY_REF_NODE)
        return HTMLNode();
    return wrap(mNode->children);
}

QList<HTMLNode> HTMLNode::children() const
{
    QList<HTMLNode> list;
    if (!mNode || mNode->type == XML_ENTITY_REF_NODE)
        return list;
    for (xmlNodePtr child = mNode->children; child; child = child->next) {
        if (!child->name || std::strcmp(reinterpret_cast<const char *>(child->name), "text") != 0)
            list.append(wrap(child));
    }
    return list;
}

bool HTMLNode::isHaveChild() const
{
    return !children().isEmpty();
}

QList<HTMLNode> HTMLNode::commentNodes() const
{
    QList<HTMLNode> list;
    if (!mNode || mNode->type == XML_ENTITY_REF_NODE)
        return list;
    for (xmlNodePtr child = mNode->children; child; child = child->next) {
        if (child->type == XML_COMMENT_NODE)
            list.append(wrap(child));
    }
    return list;
}

// -------------------------------------------------------------------- texts

QString HTMLNode::tagName() const
{
    if (!mNode || !mNode->name)
        return QStringLiteral("");
    return fromXml(mNode->name);
}

QString HTMLNode::className() const
{
    return getAttributeNamed(QStringLiteral("class"));
}

bool HTMLNode::isTagNode(const QString &tag) const
{
    if (!mNode || !mNode->name || tag.isNull())
        return false;
    return view(mNode->name) == tag.toUtf8();
}

QString HTMLNode::contents() const
{
    if (!mNode || mNode->type == XML_ENTITY_REF_NODE || !mNode->children)
        return QString();
    return fromXml(mNode->children->content);
}

QString HTMLNode::allContents() const
{
    if (!mNode)
        return QString();
    xmlChar *text = xmlNodeGetContent(mNode);
    if (!text)
        return QStringLiteral("");
    const QString result = fromXml(text);
    xmlFree(text);
    return result;
}

QString HTMLNode::rawContents() const
{
    if (!mNode)
        return QString();
    xmlOutputBufferPtr out = xmlAllocOutputBuffer(nullptr);
    if (!out)
        return QString();
    // No output encoder: the bytes are libxml2's own, UTF-8, whatever the
    // page was written in. No formatting, so that a child's markup appears
    // in its parent's exactly as it does on its own.
    htmlNodeDumpFormatOutput(out, mNode->doc, mNode, nullptr, 0);
    xmlOutputBufferFlush(out);
    const char *bytes = reinterpret_cast<const char *>(xmlOutputBufferGetContent(out));
    const QString html = bytes ? QString::fromUtf8(bytes, qsizetype(xmlOutputBufferGetSize(out)))
                               : QStringLiteral("");
    xmlOutputBufferClose(out);
    return html;
}

QString HTMLNode::XMLStringWithOptions(int) const
{
    return XMLString();
}

QString HTMLNode::onlyNodeContents() const
{
    QString html = XMLString();
    if (html.isEmpty())
        return html;
    for (const HTMLNode &child : children()) {
        const QString childHtml = child.XMLString();
        if (!childHtml.isEmpty())
            html.remove(childHtml);
    }
    return flattenTags(html).remove(QStringLiteral("&#13;"));
}

QString HTMLNode::allDescription() const
{
    const QList<HTMLNode> list = children();
    if (list.isEmpty())
        return QStringLiteral(" ") + description();
    QString text;
    for (const HTMLNode &child : list)
        text += QLatin1Char(' ') + child.allDescription();
    return text;
}

int HTMLNode::nodetype() const
{
    if (!mNode || !mNode->name)
        return 2;
    static const QList<QPair<QByteArray, int>> kinds = {
        {"a", 0},  {"text", 1}, {"code", 3},  {"span", 4},    {"p", 5},    {"li", 6},
        {"ul", 7}, {"image", 8}, {"ol", 9}, {"strong", 10}, {"pre", 11}, {"blockquote", 12},
        {"comment", 13},
    };
    const QByteArray name = view(mNode->name);
    for (const auto &kind : kinds) {
        if (kind.first == name)
            return kind.second;
    }
    return 2;
}

// -------------------------------------------------------------------- XPath

HTMLNode HTMLNode::nodeForXPath(const QString &xpath) const
{
    const std::optional<std::vector<xmlNodePtr>> nodes = HTMLXPath::selectBelow(mNode, xpath);
    if (!nodes || nodes->empty())
        return HTMLNode();
    return wrap(nodes->front());
}

std::optional<QList<HTMLNode>> HTMLNode::nodesForXPath(const QString &xpath) const
{
    return wrapAll(HTMLXPath::selectBelow(mNode, xpath));
}

HTMLNode HTMLNode::nodeForBudgetedXPath(const QString &xpath) const
{
    const std::optional<QList<HTMLNode>> nodes = nodesForBudgetedXPath(xpath);
    return nodes && !nodes->isEmpty() ? nodes->first() : HTMLNode();
}

std::optional<QList<HTMLNode>> HTMLNode::nodesForBudgetedXPath(const QString &xpath) const
{
    if (mTree)
        return wrapAll(HTMLXPath::selectBelow(mNode, xpath, &mTree->xpathBudget()));
    HTMLXPath::Budget own(HTMLXPath::kDocumentBudget);
    return wrapAll(HTMLXPath::selectBelow(mNode, xpath, &own));
}

bool HTMLNode::isXPathBudgetSpent() const
{
    return mTree && mTree->xpathBudget().isSpent();
}

std::optional<QList<HTMLNode>> HTMLNode::wrapAll(const std::optional<std::vector<xmlNodePtr>> &nodes) const
{
    if (!nodes)
        return std::nullopt;
    QList<HTMLNode> list;
    list.reserve(qsizetype(nodes->size()));
    for (xmlNodePtr node : *nodes)
        list.append(wrap(node));
    return list;
}

// --------------------------------------------------------------- attributes

xmlAttrPtr HTMLNode::firstAttribute(const QByteArray &name) const
{
    return firstAttributeOf(mNode, name);
}

QString HTMLNode::getAttributeNamed(const QString &name) const
{
    if (name.isNull())
        return QString();
    return attributeText(firstAttribute(name.toUtf8()));
}

QString HTMLNode::getAttributeName(const QString &name, bool allowPartial, bool allowNoCase) const
{
    if (!isElement(mNode))
        return QString();
    const NameMatcher matcher(name, allowPartial, allowNoCase);
    for (xmlAttrPtr attribute = mNode->properties; attribute; attribute = attribute->next) {
        if (matcher.matches(attribute->name))
            return attributeText(attribute);
    }
    return QString();
}

QString HTMLNode::getAttributeNamed(const QString &name, bool allowPartial, bool allowNoCase) const
{
    if (!isElement(mNode))
        return QString();
    const NameMatcher matcher(name, allowPartial, allowNoCase);
    for (xmlAttrPtr attribute = mNode->properties; attribute; attribute = attribute->next) {
        if (matcher.matches(attribute->name))
            return attribute->children ? fromXml(attribute->children->content) : QString();
    }
    return QString();
}

bool HTMLNode::isHaveAttribute(const QString &name) const
{
    return !getAttributeNamed(name).isNull();
}

bool HTMLNode::isHaveAttribute(const QString &name, const QString &value) const
{
    return isHaveAttribute(name, value, false);
}

bool HTMLNode::isHaveAttribute(const QString &name, const QString &value, bool allowPartial) const
{
    const QString have = getAttributeNamed(name);
    if (have.isNull() || value.isNull())
        return false;
    if (allowPartial)
        return !value.isEmpty() && have.contains(value);
    return have == value;
}

bool HTMLNode::isTagNode(const QString &tag, const QString &attribute, const QString &value) const
{
    return isTagNode(tag) && isHaveAttribute(attribute, value);
}

QMap<QString, QString> HTMLNode::allAttributeInfo() const
{
    QMap<QString, QString> info;
    if (!isElement(mNode))
        return info;
    for (xmlAttrPtr attribute = mNode->properties; attribute; attribute = attribute->next) {
        const xmlChar *last = nullptr;
        for (xmlNodePtr piece = attribute->children; piece; piece = piece->next) {
            if (piece->content)
                last = piece->content;
        }
        if (last && attribute->name)
            info.insert(fromXml(attribute->name), fromXml(last));
    }
    return info;
}

bool HTMLNode::isHaveAttribute() const
{
    return !allAttributeInfo().isEmpty();
}

void HTMLNode::setAttributeNamed(const QString &name, const QString &value)
{
    if (name.isNull() || value.isNull())
        return;
    const QByteArray utf8Name = name.toUtf8();
    xmlAttrPtr attribute = firstAttribute(utf8Name);
    if (!attribute)
        return;
    if (attribute->children && attribute->children->type == XML_TEXT_NODE)
        xmlNodeSetContent(attribute->children, toXml(value.toUtf8())); // stored as it is
    else
        xmlSetProp(mNode, toXml(utf8Name), toXml(value.toUtf8()));
}

void HTMLNode::addAttribute(const QString &name, const QString &value)
{
    if (name.isNull() || value.isNull() || !isElement(mNode))
        return;
    const QByteArray utf8Name = name.toUtf8();
    xmlAttrPtr attribute = firstAttribute(utf8Name);
    if (attribute && attribute->children && attribute->children->type == XML_TEXT_NODE) {
        xmlNodeSetContent(attribute->children, toXml(value.toUtf8()));
        return;
    }
    // A new attribute, or a valueless one of that name gets the value in
    // place (the attribute node itself stays).
    xmlSetProp(mNode, toXml(utf8Name), toXml(value.toUtf8()));
}

void HTMLNode::removeAttributeForName(const QString &name)
{
    if (name.isNull())
        return;
    if (xmlAttrPtr attribute = firstAttribute(name.toUtf8()))
        HTMLTree::detach(reinterpret_cast<xmlNodePtr>(attribute));
}

void HTMLNode::removeAttribute(xmlAttrPtr attribute)
{
    if (attribute && mNode && attribute->parent == mNode)
        HTMLTree::detach(reinterpret_cast<xmlNodePtr>(attribute));
}

void HTMLNode::removeAllAttribute()
{
    if (!isElement(mNode))
        return;
    while (mNode->properties)
        HTMLTree::detach(reinterpret_cast<xmlNodePtr>(mNode->properties));
}

// ------------------------------------------------------------------ searches

HTMLNode HTMLNode::findChildTag(const QString &tag) const
{
    return findChildTag(tag, false, false);
}

QList<HTMLNode> HTMLNode::findChildTags(const QString &tag) const
{
    return findChildTags(tag, false, false);
}

HTMLNode HTMLNode::findChildTag(const QString &tag, bool allowPartial, bool allowNoCase) const
{
    const NameMatcher matcher(tag, allowPartial, allowNoCase);
    xmlNodePtr found = nullptr;
    forEachBelow(mNode, [&](xmlNodePtr node) {
        if (!matcher.matches(node->name))
            return true;
        found = node;
        return false;
    });
    return wrap(found);
}

QList<HTMLNode> HTMLNode::findChildTags(const QString &tag, bool allowPartial, bool allowNoCase) const
{
    const NameMatcher matcher(tag, allowPartial, allowNoCase);
    QList<HTMLNode> list;
    forEachBelow(mNode, [&](xmlNodePtr node) {
        if (matcher.matches(node->name))
            list.append(wrap(node));
        return true;
    });
    return list;
}

HTMLNode HTMLNode::findChildWithAttribute(const QString &attribute, const QString &value, bool allowPartial) const
{
    const QByteArray name = attribute.toUtf8();
    const QByteArray wanted = value.toUtf8();
    if (attribute.isNull() || value.isNull())
        return HTMLNode();
    xmlNodePtr found = nullptr;
    forEachBelow(mNode, [&](xmlNodePtr node) {
        if (!valueMatches(attributeBytes(node, name), wanted, allowPartial))
            return true;
        found = node;
        return false;
    });
    return wrap(found);
}

QList<HTMLNode> HTMLNode::findChildrenWithAttribute(const QString &attribute, const QString &value,
                                                    bool allowPartial) const
{
    QList<HTMLNode> list;
    if (attribute.isNull() || value.isNull())
        return list;
    const QByteArray name = attribute.toUtf8();
    const QByteArray wanted = value.toUtf8();
    forEachBelow(mNode, [&](xmlNodePtr node) {
        if (valueMatches(attributeBytes(node, name), wanted, allowPartial))
            list.append(wrap(node));
        return true;
    });
    return list;
}

HTMLNode HTMLNode::findChildOfClass(const QString &className) const
{
    return findChildWithAttribute(QStringLiteral("class"), className, false);
}

QList<HTMLNode> HTMLNode::findChildrenOfClass(const QString &className) const
{
    return findChildrenWithAttribute(QStringLiteral("class"), className, false);
}

HTMLNode HTMLNode::findFirstChildWithAttribute(const QString &attribute, const QString &value, bool allowPartial,
                                               const QString &tag) const
{
    const HTMLNode found = findChildWithAttribute(attribute, value, allowPartial);
    return found.isTagNode(tag) ? found : HTMLNode();
}

HTMLNode HTMLNode::findChildWithAttributeAndNodeTag(const QString &attribute, const QString &value,
                                                    const QString &tag) const
{
    return findFirstChildWithAttribute(attribute, value, false, tag);
}

HTMLNode HTMLNode::findChildDivWithAttribute(const QString &attribute, const QString &value) const
{
    return findFirstChildWithAttribute(attribute, value, false, QStringLiteral("div"));
}

QList<HTMLNode> HTMLNode::findChildrenTags(const QString &tag, const QString &attribute) const
{
    QList<HTMLNode> list;
    if (tag.isNull() || attribute.isNull())
        return list;
    const QByteArray wantedTag = tag.toUtf8();
    const QByteArray name = attribute.toUtf8();
    forEachBelow(mNode, [&](xmlNodePtr node) {
        if (view(node->name) == wantedTag && !attributeBytes(node, name).isNull())
            list.append(wrap(node));
        return true;
    });
    return list;
}

QList<HTMLNode> HTMLNode::findChildrenTags(const QString &tag, const QString &attribute,
                                           const QString &value) const
{
    return findChildrenTags(tag, attribute, value, false);
}

QList<HTMLNode> HTMLNode::findChildrenTags(const QString &tag, const QString &attribute, const QString &value,
                                           bool allowPartial) const
{
    QList<HTMLNode> list;
    if (tag.isNull() || attribute.isNull() || value.isNull())
        return list;
    const QByteArray wantedTag = tag.toUtf8();
    const QByteArray name = attribute.toUtf8();
    const QByteArray wanted = value.toUtf8();
    forEachBelow(mNode, [&](xmlNodePtr node) {
        if (view(node->name) == wantedTag && valueMatches(attributeBytes(node, name), wanted, allowPartial))
            list.append(wrap(node));
        return true;
    });
    return list;
}

namespace {

bool firstLevelMatches(const HTMLNode &child, const QString &tag, bool allowPartial, bool allowNoCase)
{
    QString name = child.tagName();
    QString wanted = tag;
    if (allowNoCase) {
        name = name.toLower();
        wanted = wanted.toLower();
    }
    if (allowPartial)
        return !wanted.isEmpty() && name.contains(wanted);
    return name == wanted;
}

} // namespace

HTMLNode HTMLNode::findChildFromFirstLevelTag(const QString &tag, bool allowPartial, bool allowNoCase) const
{
    if (tag.isNull())
        return HTMLNode();
    for (const HTMLNode &child : children()) {
        if (firstLevelMatches(child, tag, allowPartial, allowNoCase))
            return child;
    }
    return HTMLNode();
}

std::optional<QList<HTMLNode>> HTMLNode::findChildFromFirstLevelTags(const QString &tag, bool allowPartial,
                                                                     bool allowNoCase) const
{
    const QList<HTMLNode> list = children();
    if (list.isEmpty())
        return std::nullopt;
    QList<HTMLNode> found;
    if (tag.isNull())
        return found;
    for (const HTMLNode &child : list) {
        if (firstLevelMatches(child, tag, allowPartial, allowNoCase))
            found.append(child);
    }
    return found;
}

HTMLNode HTMLNode::findChildFromFirstLevelAttribute(const QString &attribute, const QString &value,
                                                    bool allowPartial) const
{
    HTMLNode last;
    for (const HTMLNode &child : children()) {
        if (child.isHaveAttribute(attribute, value, allowPartial))
            last = child;
    }
    return last;
}

// ------------------------------------------------------------------- removal

void HTMLNode::removeNode(xmlNodePtr node) const
{
    HTMLTree::detach(node);
}

bool HTMLNode::isBelow(xmlNodePtr node) const
{
    for (xmlNodePtr up = node ? node->parent : nullptr; up; up = up->parent) {
        if (up == mNode)
            return true;
    }
    return false;
}

void HTMLNode::removeHTMLChild(const HTMLNode &child)
{
    removeChild(child.mNode);
}

void HTMLNode::removeChild(xmlNodePtr child)
{
    if (mNode && child && child->parent == mNode && child->type != XML_ATTRIBUTE_NODE)
        removeNode(child);
}

void HTMLNode::removeChildWithTag(const QString &tag)
{
    const HTMLNode found = findChildTag(tag);
    if (found)
        removeNode(found.mNode);
}

void HTMLNode::removeChildWithTags(const QString &tag)
{
    // A match inside a match removed before it went with it.
    for (const HTMLNode &found : findChildTags(tag)) {
        if (isBelow(found.mNode))
            removeNode(found.mNode);
    }
}

void HTMLNode::removeChildWithTag(const QString &tag, const QString &attribute, const QString &value)
{
    const HTMLNode found = findFirstChildWithAttribute(attribute, value, false, tag);
    if (found)
        removeNode(found.mNode);
}

void HTMLNode::removeOnlyChildWithTags(const QString &tag)
{
    for (const HTMLNode &child : children()) {
        if (child.isTagNode(tag))
            removeNode(child.mNode);
    }
}

void HTMLNode::removeChildWithTags(const QString &tag, const QString &attribute)
{
    for (const HTMLNode &found : findChildrenTags(tag, attribute)) {
        if (isBelow(found.mNode))
            removeNode(found.mNode);
    }
}

void HTMLNode::removeChildWithTags(const QString &tag, const QString &attribute, const QString &value)
{
    for (const HTMLNode &found : findChildrenTags(tag, attribute, value)) {
        if (isBelow(found.mNode))
            removeNode(found.mNode);
    }
}

void HTMLNode::removeChildWithTag(const QString &tag, const QString &attribute)
{
    const QList<HTMLNode> found = findChildrenTags(tag, attribute);
    if (!found.isEmpty())
        removeNode(found.first().mNode);
}

void HTMLNode::removeChildWithTag(const QString &tag, const QString &attribute, const QString &value,
                                  const QString &content)
{
    const HTMLNode found = findFirstChildWithAttribute(attribute, value, false, tag);
    if (!found)
        return;
    const QString text = found.allContents();
    if ((text.isNull() && content.isNull()) || (!content.isEmpty() && text.contains(content)))
        removeNode(found.mNode);
}

void HTMLNode::removeChildAtIndex(qsizetype index)
{
    if (!mNode || index < 0 || mNode->type == XML_ENTITY_REF_NODE)
        return;
    qsizetype position = 0;
    for (xmlNodePtr child = mNode->children; child; child = child->next) {
        if (!HTMLTree::isChildKind(child))
            continue;
        if (position == index) {
            removeNode(child);
            return;
        }
        ++position;
    }
}

void HTMLNode::removeAllChildren()
{
    if (!mNode || mNode->type == XML_ENTITY_REF_NODE)
        return;
    while (mNode->children)
        removeNode(mNode->children);
}

// ------------------------------------------------------ creation, insertion

void HTMLNode::setStringValue(const QString &value)
{
    if (!mNode)
        return;
    switch (mNode->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        // These hold their text themselves, stored as it is.
        xmlNodeSetContent(mNode, value.isNull() ? nullptr : toXml(value.toUtf8()));
        return;
    default:
        break;
    }
    removeAllChildren();
    if (value.isEmpty())
        return;
    // A text node keeps the value literally; markup characters are escaped
    // when the tree is written out.
    xmlNodePtr text = xmlNewDocText(mNode->doc, toXml(value.toUtf8()));
    if (text && !HTMLTree::attach(text, mNode, nullptr))
        xmlFreeNode(text);
}

bool HTMLNode::addChild(const HTMLNode &child)
{
    return mNode && HTMLTree::attach(child.mNode, mNode, nullptr);
}

bool HTMLNode::addPrevSibling(const HTMLNode &sibling)
{
    if (!mNode || !mNode->parent)
        return false;
    return HTMLTree::attach(sibling.mNode, mNode->parent, mNode);
}

bool HTMLNode::addNextSibling(const HTMLNode &sibling)
{
    if (!mNode || !mNode->parent)
        return false;
    return HTMLTree::attach(sibling.mNode, mNode->parent, mNode->next);
}

bool HTMLNode::insertChild(const HTMLNode &child, qsizetype index)
{
    if (!mNode || index < 0 || mNode->type == XML_ENTITY_REF_NODE)
        return false;
    qsizetype position = 0;
    for (xmlNodePtr node = mNode->children; node; node = node->next) {
        if (!HTMLTree::isChildKind(node))
            continue;
        if (position == index)
            return HTMLTree::attach(child.mNode, mNode, node);
        ++position;
    }
    if (position == index)
        return HTMLTree::attach(child.mNode, mNode, nullptr);
    return false;
}

void HTMLNode::setChildren(const QList<HTMLNode> &children)
{
    removeAllChildren();
    for (const HTMLNode &child : children)
        addChild(child);
}
