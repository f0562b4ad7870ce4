#include "forum/html/HTMLXPath.h"

#include <QDebug>
#include <QHash>

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace {

// The variable the rewritten expressions start from.
constexpr char kRootVariable[] = "dravik_root";

// Compiled expressions of the thread, keyed by the expression with a prefix
// for the kind of evaluation. A failed compilation is cached as null.
constexpr qsizetype kCacheCap = 512;

void swallowError(void *, xmlErrorPtr)
{
}

xmlXPathObjectPtr lookupRoot(void *data, const xmlChar *name, const xmlChar *nsUri)
{
    if (nsUri || !name || xmlStrcmp(name, reinterpret_cast<const xmlChar *>(kRootVariable)) != 0)
        return nullptr;
    return xmlXPathNewNodeSet(static_cast<xmlNodePtr>(data));
}

class ThreadXPath
{
public:
    ThreadXPath()
    {
        mContext = xmlXPathNewContext(nullptr);
        if (mContext) {
            // libxml2 prints XPath errors on the console unless the context
            // has a handler of its own.
            mContext->error = swallowError;
            // An expression that visits every node for every node would hold
            // the page for minutes.
            mContext->opLimit = HTMLXPath::kOperationLimit;
            xmlXPathContextSetCache(mContext, 1, -1, 0);
            xmlXPathRegisterVariableLookup(mContext, lookupRoot, nullptr);
        }
    }
    ~ThreadXPath()
    {
        clearCache();
        if (mContext)
            xmlXPathFreeContext(mContext);
    }
    ThreadXPath(const ThreadXPath &) = delete;
    ThreadXPath &operator=(const ThreadXPath &) = delete;

    xmlXPathContextPtr context() const { return mContext; }

    xmlXPathCompExprPtr compiled(const QByteArray &key, const QByteArray &expression)
    {
        auto found = mCache.constFind(key);
        if (found != mCache.constEnd())
            return found.value();
        if (mCache.size() >= kCacheCap)
            clearCache();
        xmlXPathCompExprPtr compiled =
            xmlXPathCtxtCompile(mContext, reinterpret_cast<const xmlChar *>(expression.constData()));
        mCache.insert(key, compiled);
        return compiled;
    }

private:
    void clearCache()
    {
        for (xmlXPathCompExprPtr compiled : std::as_const(mCache)) {
            if (compiled)
                xmlXPathFreeCompExpr(compiled);
        }
        mCache.clear();
    }

    xmlXPathContextPtr mContext = nullptr;
    QHash<QByteArray, xmlXPathCompExprPtr> mCache;
};

ThreadXPath &threadXPath()
{
    thread_local ThreadXPath xpath;
    return xpath;
}

std::optional<std::vector<xmlNodePtr>> evaluate(xmlXPathCompExprPtr compiled, xmlXPathContextPtr context)
{
    context->opCount = 0;
    xmlXPathObjectPtr result = compiled ? xmlXPathCompiledEval(compiled, context) : nullptr;
    if (!result) {
        if (context->opCount >= context->opLimit)
            qWarning().noquote() << "XPath stopped at its operation limit.";
        else
            qWarning().noquote() << "Unable to evaluate XPath.";
        return std::nullopt;
    }
    if (result->type != XPATH_NODESET) {
        xmlXPathFreeObject(result);
        return std::nullopt;
    }
    std::vector<xmlNodePtr> nodes;
    if (xmlNodeSetPtr set = result->nodesetval) {
        nodes.reserve(size_t(set->nodeNr));
        for (int i = 0; i < set->nodeNr; ++i) {
            // Namespace nodes in a result are copies that die with it.
            if (set->nodeTab[i] && set->nodeTab[i]->type != XML_NAMESPACE_DECL)
                nodes.push_back(set->nodeTab[i]);
        }
    }
    xmlXPathFreeObject(result);
    return nodes;
}

bool isNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

QByteArray HTMLXPath::rootedExpression(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size() + 32);
    const qsizetype n = in.size();
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(in.at(i)); };
    // Whether the previous token ends an operand: then "/" continues a path
    // and "*", "and", "or", "div", "mod" are operators (the disambiguation
    // rule of XPath's lexical structure).
    bool afterOperand = false;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = at(i);
        if (isSpace(c)) {
            out.append(char(c));
            ++i;
        } else if (c == '"' || c == '\'') {
            qsizetype end = in.indexOf(char(c), i + 1);
            end = end < 0 ? n : end + 1;
            out.append(in.mid(i, end - i));
            i = end;
            afterOperand = true;
        } else if (c == '/') {
            if (afterOperand) {
                out.append('/');
                ++i;
                if (i < n && at(i) == '/') {
                    out.append('/');
                    ++i;
                }
                afterOperand = false;
                continue;
            }
            // The start of an absolute location path.
            out.append('$').append(kRootVariable);
            if (i + 1 < n && at(i + 1) == '/') {
                out.append("//");
                i += 2;
                afterOperand = false;
                continue;
            }
            qsizetype next = i + 1;
            while (next < n && isSpace(at(next)))
                ++next;
            const bool stepFollows = next < n
                && (isNameStart(at(next)) || at(next) == '*' || at(next) == '@' || at(next) == '.');
            if (stepFollows) {
                out.append('/');
                afterOperand = false;
            } else {
                afterOperand = true; // a lone "/" is the root itself
            }
            ++i;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(at(i + 1)))) {
            qsizetype end = i;
            while (end < n && (isDigit(at(end)) || at(end) == '.'))
                ++end;
            out.append(in.mid(i, end - i));
            i = end;
            afterOperand = true;
        } else if (c == '.') {
            const qsizetype length = (i + 1 < n && at(i + 1) == '.') ? 2 : 1;
            out.append(in.mid(i, length));
            i += length;
            afterOperand = true;
        } else if (isNameStart(c)) {
            qsizetype end = i;
            while (end < n && isNameChar(at(end)))
                ++end;
            const QByteArray name = in.mid(i, end - i);
            const bool isOperator =
                afterOperand && (name == "and" || name == "or" || name == "div" || name == "mod");
            afterOperand = !isOperator;
            out.append(name);
            i = end;
        } else {
            if (c == ')' || c == ']')
                afterOperand = true;
            else if (c == '*')
                afterOperand = !afterOperand; // a name test, or a multiplication
            else
                afterOperand = false;
            out.append(char(c));
            ++i;
        }
    }
    return out;
}

std::optional<std::vector<xmlNodePtr>> HTMLXPath::selectBelow(xmlNodePtr root, const QString &expression)
{
    if (!root || expression.isNull())
        return std::nullopt;
    ThreadXPath &xpath = threadXPath();
    xmlXPathContextPtr context = xpath.context();
    if (!context) {
        qWarning().noquote() << "Unable to create XPath context.";
        return std::nullopt;
    }
    const QByteArray utf8 = expression.toUtf8();
    xmlXPathCompExprPtr compiled = xpath.compiled('n' + utf8, rootedExpression(utf8));
    context->doc = root->type == XML_DOCUMENT_NODE || root->type == XML_HTML_DOCUMENT_NODE
        ? reinterpret_cast<xmlDocPtr>(root)
        : root->doc;
    context->node = nullptr;
    context->varLookupData = root;
    auto nodes = evaluate(compiled, context);
    context->doc = nullptr;
    context->varLookupData = nullptr;
    return nodes;
}

std::optional<std::vector<xmlNodePtr>> HTMLXPath::selectInDocument(xmlDocPtr doc, const QString &expression)
{
    if (!doc || expression.isNull())
        return std::nullopt;
    ThreadXPath &xpath = threadXPath();
    xmlXPathContextPtr context = xpath.context();
    if (!context) {
        qWarning().noquote() << "Unable to create XPath context.";
        return std::nullopt;
    }
    const QByteArray utf8 = expression.toUtf8();
    xmlXPathCompExprPtr compiled = xpath.compiled('d' + utf8, utf8);
    context->doc = doc;
    context->node = reinterpret_cast<xmlNodePtr>(doc);
    context->varLookupData = nullptr;
    auto nodes = evaluate(compiled, context);
    context->doc = nullptr;
    context->node = nullptr;
    return nodes;
}
