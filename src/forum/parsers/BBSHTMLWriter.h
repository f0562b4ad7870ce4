#pragma once

#include "forum/html/HTMLNode.h"

#include <QByteArray>
#include <QString>

// The HTML text of a node, written in one pass: the same text as libxml2's
// HTML serializer gives (HTMLNode::XMLString()), at a fraction of its cost,
// for the post bodies of a thread page (a hundred floors of Chinese text).
// Text and attribute values are escaped as that serializer escapes them;
// void elements have no end tag; address attributes are percent-escaped.
// A node outside an HTML document, or with namespaces, is handed to the
// serializer itself.
class BBSHTMLWriter
{
public:
    BBSHTMLWriter() = delete;

    static QString HTMLString(const HTMLNode &node);
    static QByteArray HTMLBytes(const HTMLNode &node);
};
