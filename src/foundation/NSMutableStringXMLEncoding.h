#pragma once

#include <QString>

// In-place XML escaping; each answers the text it was given.
namespace NSMutableStringXMLEncoding {

// "&", then the double quote, the apostrophe (as "&#x27;"), ">" and "<".
QString &xmlSimpleEscape(QString &self);
// The inverse; "&#x27;", "&#x39;", "&#x92;" and "&#x96;" all become the apostrophe.
QString &xmlSimpleUnescape(QString &self);

} // namespace NSMutableStringXMLEncoding
