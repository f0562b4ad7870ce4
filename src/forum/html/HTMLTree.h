#pragma once

#include "forum/html/HTMLXPath.h"

#include <libxml/tree.h>

#include <memory>
#include <unordered_set>
#include <vector>

// The owner of one libxml2 tree: a parsed document, or a node the layer made
// (with its subtree) that has not been put into a document.
//
// Node handles (HTMLNode) and parsers (HTMLParser) hold a shared pointer to
// the tree they came from, so a tree lives as long as anything can still
// reach into it, and no handle can dangle:
// - Nodes removed from a tree are unlinked and kept ("detached") until the
//   tree goes, instead of being freed on the spot.
// - When a node moves into another tree, the tree it came from keeps the new
//   one alive, so handles that reached it through the old tree stay valid.
//   (Nodes moved back and forth between two trees make each keep the other:
//   both then live until the process ends. Nothing does that.)
//
// A detached subtree records its owner in its top node's `_private` pointer,
// a document in the document's; nodes inside a tree leave `_private` unset.
// The layer owns `_private` of every node it manages.
//
// Like the documents themselves, a tree and its handles are used by one
// thread at a time.
class HTMLTree : public std::enable_shared_from_this<HTMLTree>
{
public:
    ~HTMLTree();
    HTMLTree(const HTMLTree &) = delete;
    HTMLTree &operator=(const HTMLTree &) = delete;

    // Takes over a parsed document.
    static std::shared_ptr<HTMLTree> forDocument(xmlDocPtr doc);
    // Takes over a node that belongs to no tree (parent and siblings unset).
    static std::shared_ptr<HTMLTree> forDetachedNode(xmlNodePtr node);

    // The tree that answers for the node now; null when the layer does not
    // manage it.
    static std::shared_ptr<HTMLTree> ownerOf(xmlNodePtr node);

    xmlDocPtr document() const { return mDoc; }

    // The processor time that expressions from the rule file may still take
    // on this tree (HTMLXPath::kDocumentBudget for its whole life): a page's
    // rules share it, however many of them there are.
    HTMLXPath::Budget &xpathBudget() { return mXPathBudget; }

    // Unlinks a node (or an attribute) from its parent and keeps it, with its
    // subtree, until its tree goes.
    static void detach(xmlNodePtr node);

    // Links `node` (an element, text, CDATA, processing-instruction or comment
    // node) into `parent` (an element or a document; an attribute takes only
    // text) right before `before`, or as the last child when `before` is null.
    // The node is first unlinked from wherever it was. Adjacent text nodes are
    // not merged, so the node stays the one handles point to. False, with
    // nothing changed, when the link would be invalid: `before` not a child of
    // `parent`, the parent inside the node, or an unsuitable kind of node.
    static bool attach(xmlNodePtr node, xmlNodePtr parent, xmlNodePtr before);

    // True for the node kinds that count as children when inserting and
    // removing by index.
    static bool isChildKind(xmlNodePtr node);

private:
    explicit HTMLTree(xmlDocPtr doc);
    void keepAlive(const std::shared_ptr<HTMLTree> &other);

    xmlDocPtr mDoc = nullptr;
    std::unordered_set<xmlNodePtr> mDetached;
    std::vector<std::shared_ptr<HTMLTree>> mKeepAlive;
    HTMLXPath::Budget mXPathBudget{HTMLXPath::kDocumentBudget};
};
