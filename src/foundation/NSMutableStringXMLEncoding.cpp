/*
 * Replaces XML's special characters with entities, and entities with characters, in successive
 * whole-text passes over the caller's own string; the returned reference is that string, so calls
 * can be chained.
 */
#include "foundation/NSMutableStringXMLEncoding.h"

namespace NSMutableStringXMLEncoding {

QString &xmlSimpleEscape(QString &self)
{
    // The ampersand goes first: a later pass would hit the entities just written, and "<" would
    // end as "&amp;lt;".
    self.replace(QLatin1String("&"), QLatin1String("&amp;"));
    self.replace(QLatin1String("\""), QLatin1String("&quot;"));
    self.replace(QLatin1String("'"), QLatin1String("&#x27;"));
    self.replace(QLatin1String(">"), QLatin1String("&gt;"));
    self.replace(QLatin1String("<"), QLatin1String("&lt;"));
    return self;
}

QString &xmlSimpleUnescape(QString &self)
{
    self.replace(QLatin1String("&amp;"), QLatin1String("&"));
    self.replace(QLatin1String("&quot;"), QLatin1String("\""));
    self.replace(QLatin1String("&#x27;"), QLatin1String("'"));
    self.replace(QLatin1String("&#x39;"), QLatin1String("'"));
    self.replace(QLatin1String("&#x92;"), QLatin1String("'"));
    self.replace(QLatin1String("&#x96;"), QLatin1String("'"));
    self.replace(QLatin1String("&gt;"), QLatin1String(">"));
    self.replace(QLatin1String("&lt;"), QLatin1String("<"));
    return self;
}

} // namespace NSMutableStringXMLEncoding
