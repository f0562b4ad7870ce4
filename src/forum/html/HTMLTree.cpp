#include "forum/html/HTMLTree.h"

#include <algorithm>
#include <mutex>

namespace {

// Every live tree, so that a `_private` pointer can be checked before it is
// trusted (a node that did not come through the layer may carry anything).
std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<const HTMLTree *> &registry()
{
    static std::unordered_set<const HTMLTree *> trees;
    return trees;
}

bool isDocumentNode(xmlNodePtr node)
{
    return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
}

} // namespace

HTMLTree::HTMLTree(xmlDocPtr doc)
    : mDoc(doc)
{
    std::lock_guard lock(registryMutex());
    registry().insert(this);
}

HTMLTree::~HTMLTree()
{
    {
        std::lock_guard lock(registryMutex());
        registry().erase(this);
    }
    // Detached nodes may still point at the document (attribute ids, the
    // document pointer itself), so they go first.
    for (xmlNodePtr node : mDetached) {
        if (node->parent == nullptr && node->_private == this) {
            node->_private = nullptr;
            xmlFreeNode(node);
        }
    }
    if (mDoc) {
        mDoc->_private = nullptr;
        xmlFreeDoc(mDoc);
    }
}

std::shared_ptr<HTMLTree> HTMLTree::forDocument(xmlDocPtr doc)
{
    if (!doc)
        return nullptr;
    std::shared_ptr<HTMLTree> tree(new HTMLTree(doc));
    doc->_private = tree.get();
    return tree;
}

std::shared_ptr<HTMLTree> HTMLTree::forDetachedNode(xmlNodePtr node)
{
    if (!node || node->parent || isDocumentNode(node))
        return nullptr;
    std::shared_ptr<HTMLTree> tree(new HTMLTree(nullptr));
    node->_private = tree.get();
    tree->mDetached.insert(node);
    return tree;
}

std::shared_ptr<HTMLTree> HTMLTree::ownerOf(xmlNodePtr node)
{
    if (!node || node->type == XML_NAMESPACE_DECL)
        return nullptr;
    xmlNodePtr top = node;
    while (top->parent)
        top = top->parent;
    // A node inside a document whose top is the root element (no document
    // node above it) still answers to the document.
    void *owner = top->_private;
    if (!owner && !isDocumentNode(top) && top->doc)
        owner = top->doc->_private;
    if (!owner)
        return nullptr;
    std::lock_guard lock(registryMutex());
    if (!registry().count(static_cast<const HTMLTree *>(owner)))
        return nullptr;
    return static_cast<HTMLTree *>(owner)->weak_from_this().lock();
}

void HTMLTree::keepAlive(const std::shared_ptr<HTMLTree> &other)
{
    if (!other || other.get() == this)
        return;
    if (std::find(mKeepAlive.begin(), mKeepAlive.end(), other) == mKeepAlive.end())
        mKeepAlive.push_back(other);
}

bool HTMLTree::isChildKind(xmlNodePtr node)
{
    if (!node)
        return false;
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_PI_NODE:
    case XML_COMMENT_NODE:
        return true;
    default:
        return false;
    }
}

void HTMLTree::detach(xmlNodePtr node)
{
    if (!node || !node->parent || isDocumentNode(node) || node->type == XML_NAMESPACE_DECL)
        return;
    const std::shared_ptr<HTMLTree> owner = ownerOf(node);
    xmlUnlinkNode(node);
    if (owner) {
        node->_private = owner.get();
        owner->mDetached.insert(node);
    } else {
        // Not ours: nothing can hold a handle on it that we know of.
        xmlFreeNode(node);
    }
}

bool HTMLTree::attach(xmlNodePtr node, xmlNodePtr parent, xmlNodePtr before)
{
    if (!node || !parent || node == parent || !isChildKind(node))
        return false;
    switch (parent->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        break;
    case XML_ATTRIBUTE_NODE:
        if (node->type != XML_TEXT_NODE)
            return false;
        break;
    default:
        return false;
    }
    if (before == node)
        return node->parent == parent;
    if (before && before->parent != parent)
        return false;
    for (xmlNodePtr up = parent; up; up = up->parent) {
        if (up == node)
            return false;
    }
    xmlDocPtr targetDoc = isDocumentNode(parent) ? reinterpret_cast<xmlDocPtr>(parent) : parent->doc;
    // Names interned in a parser dictionary cannot move between documents
    // with this libxml2; our HTML documents are parsed without one.
    if (node->doc != targetDoc && ((node->doc && node->doc->dict) || (targetDoc && targetDoc->dict)))
        return false;

    const std::shared_ptr<HTMLTree> source = ownerOf(node);
    const std::shared_ptr<HTMLTree> target = ownerOf(parent);

    const bool wasDetachedRoot = node->parent == nullptr;
    xmlUnlinkNode(node);
    if (wasDetachedRoot && source && node->_private == source.get()) {
        source->mDetached.erase(node);
        node->_private = nullptr;
    }

    node->parent = parent;
    if (before) {
        node->next = before;
        node->prev = before->prev;
        if (before->prev)
            before->prev->next = node;
        else
            parent->children = node;
        before->prev = node;
    } else {
        node->next = nullptr;
        node->prev = parent->last;
        if (parent->last)
            parent->last->next = node;
        else
            parent->children = node;
        parent->last = node;
    }
    if (node->doc != targetDoc)
        xmlSetTreeDoc(node, targetDoc);

    if (source && target && source != target)
        source->keepAlive(target);
    return true;
}
