#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <vector>

class HTMLTree;

// A light handle on one libxml2 node of a parsed page (an element, text,
// comment or attribute node, or the document node), or on an element the
// caller made.
//
// Handles are small values: copy them freely. A null handle stands for "no
// node" (isNull()); every navigation or search that finds nothing answers
// one. Two handles are equal when they point to the same node.
//
// A handle keeps the tree its node lives in alive (see HTMLTree), so it stays
// valid after its HTMLParser is gone; nodes removed from a tree are unlinked
// and kept until the tree goes, so a handle on a removed node stays valid
// too. A document and its handles are used by one thread at a time.
//
// Texts are read as UTF-8; a null QString stands for "nothing". Names and
// tags compare exactly unless a call asks for partial matching (the node's
// name contains the given text, never an empty one) or case-free matching.
class HTMLNode
{
public:
    HTMLNode(); // null
    // Wraps an existing node without claiming it. A node of a layer tree is
    // kept alive like any handle's; a node from elsewhere is not.
    explicit HTMLNode(xmlNodePtr node);
    static HTMLNode HTMLNodeWithXMLNode(xmlNodePtr node);
    // A new element that belongs to no document yet: it lives with its
    // handles until it is inserted somewhere, then with that tree. Null for
    // an empty name.
    explicit HTMLNode(const QString &name);
    HTMLNode(const QString &name, const QString &stringValue);
    static HTMLNode htmlNodeWithName(const QString &name);

    // Used by the layer: a handle on `node`, which lives in `tree`.
    HTMLNode(std::shared_ptr<HTMLTree> tree, xmlNodePtr node);

    bool isNull() const { return mNode == nullptr; }
    explicit operator bool() const { return mNode != nullptr; }
    // True unless the handle holds a node that the layer made and that is
    // not in any tree.
    bool htmlNodeIsNull() const;
    xmlNodePtr htmlNode() const { return mNode; }
    bool operator==(const HTMLNode &other) const { return mNode == other.mNode; }

    // Element, text, CDATA, processing-instruction and comment nodes: the
    // children counted by index.
    static bool isXmlNodePtr(xmlNodePtr node);
    // A plain XML document node (not an HTML one).
    static bool isXmlDocPtr(xmlNodePtr node);
    static QString lastError() { return QString(); }

    // Navigation.
    HTMLNode parent() const;
    HTMLNode nextSibling() const;
    HTMLNode previousSibling() const;
    HTMLNode firstChild() const; // of any kind
    // Every child except text nodes (comments stay); empty when none.
    QList<HTMLNode> children() const;
    bool isHaveChild() const;
    QList<HTMLNode> commentNodes() const;

    // Names and texts.
    QString tagName() const; // empty (not null) without a name; text nodes say "text"
    QString tagNameR() const { return tagName(); }
    QString className() const;
    bool isTagNode(const QString &tag) const;
    // The text of the first child when it carries text (a leading text
    // node); null when there is no child or it is an element.
    QString contents() const;
    // All text of the node and its descendants in document order; empty when
    // there is none.
    QString allContents() const;
    // The node serialised as HTML (its own tag included), always UTF-8.
    QString rawContents() const;
    // The markup as it stands: rawContents(). Percent escapes are left alone
    // (decoding them would turn an escaped "%3Cimg …%3E" in a post into live
    // markup and break links such as "?q=a%26b").
    QString XMLString() const { return rawContents(); }
    QString XMLStringWithOptions(int options) const;
    QString description() const { return XMLString(); }
    // The node's own text: its HTML without its element children's HTML, each
    // remaining tag turned into one blank, "&#13;" removed.
    QString onlyNodeContents() const;
    QString allDescription() const;
    // A number for the kind of node, by name: a 0, text 1, code 3, span 4,
    // p 5, li 6, ul 7, image 8, ol 9, strong 10, pre 11, blockquote 12,
    // comment 13, anything else 2.
    int nodetype() const;

    // XPath with this node as the document root (see HTMLXPath): "/" is the
    // node, "//a" every a below it; a relative expression selects nothing.
    // The first selected node, or null.
    HTMLNode nodeForXPath(const QString &xpath) const;
    // Every selected node in document order; empty when nothing is selected,
    // nullopt when the expression fails.
    std::optional<QList<HTMLNode>> nodesForXPath(const QString &xpath) const;
    // The same for an expression from the rule file: it takes its time from
    // the budget of the node's tree (HTMLTree::xpathBudget(), a budget of its
    // own for a node the layer does not manage), so that one that would run
    // past it is stopped and selects nothing, and once the budget is spent
    // every one selects nothing (nullopt) at once.
    HTMLNode nodeForBudgetedXPath(const QString &xpath) const;
    std::optional<QList<HTMLNode>> nodesForBudgetedXPath(const QString &xpath) const;
    // Whether the budget of the node's tree is spent.
    bool isXPathBudgetSpent() const;

    // Attributes. A value is the attribute's text; null when there is no
    // such attribute or it has no value.
    QString getAttributeNamed(const QString &name) const;
    // The first attribute whose name matches; its first piece of text.
    QString getAttributeName(const QString &name, bool allowPartial, bool allowNoCase = false) const;
    // As getAttributeName(), reading only the attribute's first piece.
    QString getAttributeNamed(const QString &name, bool allowPartial, bool allowNoCase) const;
    bool isHaveAttribute(const QString &name) const;
    bool isHaveAttribute(const QString &name, const QString &value) const;
    // With partial matching the value only has to contain the given text.
    bool isHaveAttribute(const QString &name, const QString &value, bool allowPartial) const;
    bool isTagNode(const QString &tag, const QString &attribute, const QString &value) const;
    // Every attribute with a value, by name.
    QMap<QString, QString> allAttributeInfo() const;
    bool isHaveAttribute() const;
    // Replaces the value of an existing attribute of exactly that name.
    void setAttributeNamed(const QString &name, const QString &value);
    // Sets the value, adding the attribute when it has none.
    void addAttribute(const QString &name, const QString &value);
    void removeAttributeForName(const QString &name);
    void removeAttribute(xmlAttrPtr attribute);
    void removeAllAttribute();

    // Searches below the node: its descendants depth-first in document order,
    // never the node itself. Attribute values compare equal, or contain the
    // given text with partial matching; only the first attribute of the name
    // on each node counts.
    HTMLNode findChildTag(const QString &tag) const;
    QList<HTMLNode> findChildTags(const QString &tag) const;
    HTMLNode findChildTag(const QString &tag, bool allowPartial, bool allowNoCase) const;
    QList<HTMLNode> findChildTags(const QString &tag, bool allowPartial, bool allowNoCase) const;
    HTMLNode findChildWithAttribute(const QString &attribute, const QString &value, bool allowPartial) const;
    QList<HTMLNode> findChildrenWithAttribute(const QString &attribute, const QString &value,
                                              bool allowPartial) const;
    HTMLNode findChildOfClass(const QString &className) const;
    QList<HTMLNode> findChildrenOfClass(const QString &className) const;
    // The first descendant whose attribute matches, when it is a `tag`;
    // null otherwise (no further descendant is tried).
    HTMLNode findFirstChildWithAttribute(const QString &attribute, const QString &value, bool allowPartial,
                                         const QString &tag) const;
    HTMLNode findChildWithAttributeAndNodeTag(const QString &attribute, const QString &value,
                                              const QString &tag) const;
    HTMLNode findChildDivWithAttribute(const QString &attribute, const QString &value) const;
    // Descendants named `tag` that carry the attribute with a value.
    QList<HTMLNode> findChildrenTags(const QString &tag, const QString &attribute) const;
    QList<HTMLNode> findChildrenTags(const QString &tag, const QString &attribute, const QString &value) const;
    QList<HTMLNode> findChildrenTags(const QString &tag, const QString &attribute, const QString &value,
                                     bool allowPartial) const;

    // Searches among children(). Case-free matching compares lower-cased
    // names; partial matching looks for the tag inside the name.
    HTMLNode findChildFromFirstLevelTag(const QString &tag, bool allowPartial, bool allowNoCase = false) const;
    // nullopt when the node has no element children.
    std::optional<QList<HTMLNode>> findChildFromFirstLevelTags(const QString &tag, bool allowPartial,
                                                               bool allowNoCase = false) const;
    // The last child whose attribute matches.
    HTMLNode findChildFromFirstLevelAttribute(const QString &attribute, const QString &value,
                                              bool allowPartial) const;

    // Removal. A removed node is unlinked from its parent; it and handles on
    // it stay valid until its tree goes, and it can be inserted again.
    void removeHTMLChild(const HTMLNode &child);
    void removeChild(xmlNodePtr child);
    void removeChildWithTag(const QString &tag);   // the first descendant
    void removeChildWithTags(const QString &tag);  // every descendant
    void removeChildWithTag(const QString &tag, const QString &attribute, const QString &value);
    void removeOnlyChildWithTags(const QString &tag); // children only
    void removeChildWithTags(const QString &tag, const QString &attribute);
    void removeChildWithTags(const QString &tag, const QString &attribute, const QString &value);
    void removeChildWithTag(const QString &tag, const QString &attribute); // first carrying it
    // As removeChildWithTag(tag, attribute, value), only when the found
    // node's text contains `content`.
    void removeChildWithTag(const QString &tag, const QString &attribute, const QString &value,
                            const QString &content);
    void removeChildAtIndex(qsizetype index);
    void removeAllChildren();

    // Creation and insertion. Each answers false, changing nothing, when the
    // nodes cannot be linked that way (no node, a node into itself or its
    // own subtree, a sibling of a node without a parent).
    void setStringValue(const QString &value); // the value as the only, literal text
    bool addChild(const HTMLNode &child);
    bool addPrevSibling(const HTMLNode &sibling);
    bool addNextSibling(const HTMLNode &sibling);
    bool insertChild(const HTMLNode &child, qsizetype index);
    void setChildren(const QList<HTMLNode> &children);

private:
    HTMLNode wrap(xmlNodePtr node) const;
    std::optional<QList<HTMLNode>> wrapAll(const std::optional<std::vector<xmlNodePtr>> &nodes) const;
    xmlAttrPtr firstAttribute(const QByteArray &name) const;
    void removeNode(xmlNodePtr node) const;
    bool isBelow(xmlNodePtr node) const;

    std::shared_ptr<HTMLTree> mTree;
    xmlNodePtr mNode = nullptr;
};
