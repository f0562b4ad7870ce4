#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <optional>
#include <vector>

// XPath evaluation for the HTML layer.
//
// Node-rooted evaluation treats a node as the root of the document: every
// absolute location path of the expression (at its start, after a union bar,
// inside a predicate or a function argument) is rewritten to start from the
// node, which is bound to a variable, so "/" is the node itself, "/x" its
// children named x and "//x" every x below it, never anything outside it.
// There is no context node, so a relative path ("a", "./a") selects nothing.
// The tree is never touched.
//
// Compiled expressions are cached per thread, keyed by the expression.
// libxml2 reports no errors on the console; a failed evaluation writes the
// line "Unable to evaluate XPath." instead.
//
// Expressions come from the rule file, so one evaluation may do at most
// kOperationLimit of libxml2's operations (a node visited, a step taken),
// about 150 ms of work; past it the evaluation fails with the line "XPath
// stopped at its operation limit.".
class HTMLXPath
{
public:
    HTMLXPath() = delete;

    // The queries of a 1,000-floor page take well under a million.
    static constexpr unsigned long kOperationLimit = 10'000'000;

    // The nodes the expression selects, in document order; nullopt when the
    // expression does not compile or evaluate, or yields no node set.
    static std::optional<std::vector<xmlNodePtr>> selectBelow(xmlNodePtr root, const QString &expression);
    // The same with the document as context node and root, as XPath has it.
    static std::optional<std::vector<xmlNodePtr>> selectInDocument(xmlDocPtr doc, const QString &expression);

    // The expression with its absolute paths rooted at the node variable.
    static QByteArray rootedExpression(const QByteArray &expression);
};
