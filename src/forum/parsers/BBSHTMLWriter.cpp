/*
 * Turns an element and all below it in a libxml2 tree into HTML text, by a recursive walk that
 * appends to one byte buffer. The public calls first check the whole subtree with isPlain() and
 * give anything else to the node's own serializer. write() then puts out tags, attributes and
 * text, leaving the escaping to the append helpers. The tree is only read and nothing is kept
 * between calls.
 */
#include "forum/parsers/BBSHTMLWriter.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <cstring>

namespace {

bool isNameCI(const xmlChar *name, const char *wanted)
{
    return name && qstricmp(reinterpret_cast<const char *>(name), wanted) == 0;
}

// Text content: "<", ">" and "&" escaped; other control characters than
// tab, line feed and carriage return dropped; the rest (UTF-8) as it is.
void appendText(QByteArray &out, const xmlChar *text)
{
    // Bytes that need no change are copied in runs. For "a<b" the flush at "<" writes "a", the
    // entity follows, and the next run starts at "b".
    const char *run = reinterpret_cast<const char *>(text);
    const char *p = run;
    auto flush = [&] {
        if (p > run)
            out.append(run, p - run);
    };
    for (; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const char *entity = nullptr;
        if (c == '<')
            entity = "&lt;";
        else if (c == '>')
            entity = "&gt;";
        else if (c == '&')
            entity = "&amp;";
        else if (c >= 0x20 || c == '\n' || c == '\t' || c == '\r')
            continue;
        // A dropped control character gets here too, with no entity: the run before it is written
        // and the next one starts after it.
        flush();
        if (entity)
            out.append(entity);
        run = p + 1;
    }
    flush();
}

// An attribute value as libxml2 encodes it: like text, except that an "&{"
// construct and a server-side include ("<!--...-->") stay as they are.
void appendAttributeValue(QByteArray &out, const char *text)
{
    const char *p = text;
    while (*p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '<') {
            if (p[1] == '!' && p[2] == '-' && p[3] == '-') {
                // Without a closing "-->" the "<" falls through and is escaped like any other.
                if (const char *end = std::strstr(p, "-->")) {
                    out.append(p, end + 3 - p);
                    p = end + 3;
                    continue;
                }
            }
            out.append("&lt;");
        } else if (c == '>') {
            out.append("&gt;");
        } else if (c == '&') {
            if (p[1] == '{') {
                // The construct is copied up to and including its brace, so "&{x}&y" gives
                // "&{x}&amp;y". With no closing brace the "&" is escaped as usual.
                if (const char *end = std::strchr(p, '}')) {
                    out.append(p, end + 1 - p);
                    p = end + 1;
                    continue;
                }
            }
            out.append("&amp;");
        } else if (c >= 0x20 || c == '\n' || c == '\t' || c == '\r') {
            out.append(char(c));
        }
        ++p;
    }
}

// Percent-escaping of an address attribute: every byte other than letters,
// digits, the marks - _ . ! ~ * ' ( ) and @ / : = ? ; # % & , + < >.
QByteArray escapeAddress(const QByteArray &value)
{
    // Because "%" is kept, an address that is already escaped isn't escaped twice: "a%20b" stays
    // as it is, while a plain blank becomes "%20".
    static const char kKept[] = "-_.!~*'()@/:=?;#%&,+<>";
    QByteArray out;
    out.reserve(value.size() + 16);
    for (const char ch : value) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // strchr() also finds the array's closing null, so a zero byte is ruled out first and
        // comes out as "%00".
        if (alnum || (c && std::strchr(kKept, c))) {
            out.append(char(c));
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out.append('%');
            out.append(kHex[c >> 4]);
            out.append(kHex[c & 0xF]);
        }
    }
    return out;
}

// Picks the quote that the value doesn't hold, so that nothing in it needs changing: a"b is
// written as 'a"b'. A value with both kinds gets double quotes, its own written as &quot;.
void appendQuoted(QByteArray &out, const QByteArray &value)
{
    if (!value.contains('"')) {
        out.append('"').append(value).append('"');
    } else if (!value.contains('\'')) {
        out.append('\'').append(value).append('\'');
    } else {
        out.append('"');
        for (const char c : value) {
            if (c == '"')
                out.append("&quot;");
            else
                out.append(c);
        }
        out.append('"');
    }
}

// "name" counts as an address on an "a" element, where it names an anchor; on other elements, such
// as form fields, it isn't percent-escaped.
bool isAddressAttribute(xmlAttrPtr attr)
{
    if (isNameCI(attr->name, "href") || isNameCI(attr->name, "action") || isNameCI(attr->name, "src"))
        return true;
    return isNameCI(attr->name, "name") && attr->parent && isNameCI(attr->parent->name, "a");
}

void appendAttribute(QByteArray &out, xmlAttrPtr attr)
{
    out.append(' ').append(reinterpret_cast<const char *>(attr->name));
    // A boolean attribute such as "checked" is written as its bare name, whatever value the tree
    // holds, and so is an attribute without child nodes.
    if (!attr->children || htmlIsBooleanAttr(attr->name))
        return;
    QByteArray value;
    bool any = false;
    for (xmlNodePtr child = attr->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            any = true;
            if (child->content)
                appendAttributeValue(value, reinterpret_cast<const char *>(child->content));
        } else if (child->type == XML_ENTITY_REF_NODE) {
            // An entity reference is written back as a reference, so its "&" must not pass through
            // the escaping.
            any = true;
            value.append('&').append(reinterpret_cast<const char *>(child->name)).append(';');
        }
    }
    if (!any) {
        out.append("=\"\"");
        return;
    }
    out.append('=');
    // Leading blanks are cut before the percent-escaping, or they would turn into "%20" in front
    // of the address. A value of blanks alone skips this and is written as it is. The "&amp;" made
    // above survives, since "&" and ";" are among the kept marks.
    if (isAddressAttribute(attr)) {
        qsizetype start = 0;
        while (start < value.size() && (value.at(start) == ' ' || value.at(start) == '\t' ||
                                        value.at(start) == '\n' || value.at(start) == '\r'))
            ++start;
        if (start < value.size()) {
            appendQuoted(out, escapeAddress(value.mid(start)));
            return;
        }
    }
    appendQuoted(out, value);
}

// Whether the subtree holds anything this writer leaves to libxml2: nodes
// outside an HTML document (written with character references) and
// namespaces.
bool isPlain(xmlNodePtr node)
{
    if (!node->doc || node->doc->type != XML_HTML_DOCUMENT_NODE)
        return false;
    if (node->type == XML_ELEMENT_NODE) {
        if (node->ns || node->nsDef)
            return false;
        for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
            if (attr->ns)
                return false;
        }
    }
    for (xmlNodePtr child = node->children; child; child = child->next) {
        // Only elements are descended into: the child pointer of an entity reference leads to the
        // entity's declaration, which isn't part of this subtree.
        if (node->type == XML_ELEMENT_NODE && !isPlain(child))
            return false;
    }
    return true;
}

// Writes a node and what is below it, one call deeper per level of nesting. "parent" serves just
// to tell whether text stands in a script or style; node types without a case write nothing.
void write(QByteArray &out, xmlNodePtr cur, xmlNodePtr parent)
{
    switch (cur->type) {
    case XML_ELEMENT_NODE: {
        const char *name = reinterpret_cast<const char *>(cur->name);
        const htmlElemDesc *info = htmlTagLookup(cur->name);
        out.append('<').append(name);
        for (xmlAttrPtr attr = cur->properties; attr; attr = attr->next)
            appendAttribute(out, attr);
        // A void element such as "br" ends here; children it might have in the tree aren't
        // written.
        if (info && info->empty) {
            out.append('>');
        } else if (!cur->children) {
            // An empty element loses its end tag where its table entry has saveEndTag set, "html"
            // and "body" excepted. A name missing from the table gets both tags, as in "<x></x>".
            if (info && info->saveEndTag && std::strcmp(info->name, "html") != 0 &&
                std::strcmp(info->name, "body") != 0)
                out.append('>');
            else
                out.append("></").append(name).append('>');
        } else {
            out.append('>');
            for (xmlNodePtr child = cur->children; child; child = child->next)
                write(out, child, cur);
            out.append("</").append(name).append('>');
        }
        break;
    }
    case XML_TEXT_NODE:
        if (!cur->content)
            break;
        // Script and style content is raw in HTML, so a "<" in code must not become "&lt;". The
        // same goes for text that libxml2 marks as not to be escaped; the mark is one shared
        // constant, hence the comparison by pointer.
        if (cur->name != xmlStringTextNoenc &&
            (!parent || (!isNameCI(parent->name, "script") && !isNameCI(parent->name, "style"))))
            appendText(out, cur->content);
        else
            out.append(reinterpret_cast<const char *>(cur->content));
        break;
    case XML_COMMENT_NODE:
        if (cur->content)
            out.append("<!--").append(reinterpret_cast<const char *>(cur->content)).append("-->");
        break;
    // In HTML a processing instruction ends with ">" alone, not with "?>".
    case XML_PI_NODE:
        if (cur->name) {
            out.append("<?").append(reinterpret_cast<const char *>(cur->name));
            if (cur->content)
                out.append(' ').append(reinterpret_cast<const char *>(cur->content));
            out.append('>');
        }
        break;
    case XML_ENTITY_REF_NODE:
        out.append('&').append(reinterpret_cast<const char *>(cur->name)).append(';');
        break;
    case XML_CDATA_SECTION_NODE:
        if (cur->content)
            out.append(reinterpret_cast<const char *>(cur->content));
        break;
    default:
        break;
    }
}

} // namespace

QByteArray BBSHTMLWriter::HTMLBytes(const HTMLNode &node)
{
    xmlNodePtr root = node.htmlNode();
    if (!root)
        return QByteArray();
    if (root->type != XML_ELEMENT_NODE || !isPlain(root))
        return node.XMLString().toUtf8();
    QByteArray out;
    out.reserve(4096);
    write(out, root, root->parent);
    return out;
}

QString BBSHTMLWriter::HTMLString(const HTMLNode &node)
{
    if (node.isNull())
        return QString();
    // The check is made here as well as in HTMLBytes(), so that a node left to the serializer
    // gives its string directly, without a detour through UTF-8 bytes.
    xmlNodePtr root = node.htmlNode();
    if (root->type != XML_ELEMENT_NODE || !isPlain(root))
        return node.XMLString();
    return QString::fromUtf8(HTMLBytes(node));
}
