#pragma once

#include <QString>

// XML and HTML entity coding of texts.
namespace NSStringXML {

// Named HTML 4 entities ("&nbsp;", "&copy;") and numeric ones ("&#20013;",
// "&#x4E2D;") turned into characters; an unknown or malformed entity stays
// as it is.
QString stringByDecodingXMLEntities(const QString &self);
// Characters that have a named HTML 4 entity written as that entity
// ("&amp;", "&lt;", "&nbsp;"), the apostrophe as "&#39;"; others unchanged.
QString stringByEncodingXMLEntities(const QString &self);
// A copy passed through NSMutableStringXMLEncoding::xmlSimpleEscape().
QString xmlSimpleEscapeString(const QString &self);
QString xmlSimpleUnescapeString(const QString &self);

} // namespace NSStringXML
