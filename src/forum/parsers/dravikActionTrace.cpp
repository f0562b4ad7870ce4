/*
 * Fills a time stamp into a template and joins the resulting trace with MD5 digests and the user
 * agent into the value a post sends. The trace's first field, which carries the stamp, is appended
 * to each text before hashing, so the digests change with every new stamp. Nothing is kept here;
 * the only outside input is the template in the user defaults.
 */
#include "forum/parsers/dravikActionTrace.h"

#include "foundation/NSStringFilter.h"
#include "platform/UserDefaults.h"

QString dravikActionTrace::defaultTemplate()
{
    return QStringLiteral("f0.%@.0,m1.0.1,k2.0.0,s3.1.0,c4.0.0,v5.0.2,t6.0.0");
}

QString dravikActionTrace::templateText()
{
    // A missing setting reads as an empty string, which has no commas and so falls through to the
    // default.
    const QString stored =
        platform::UserDefaults::standardUserDefaults().value(QString::fromLatin1(kSettingsKey)).toString();
    // A usable template has the time stamp in its first field and seven fields.
    if (stored.count(QLatin1Char(',')) == 6 && firstField(stored).contains(QLatin1String("%@")))
        return stored;
    return defaultTemplate();
}

QString dravikActionTrace::make(const QString &timeStamp)
{
    return make(timeStamp, templateText());
}

QString dravikActionTrace::make(const QString &timeStamp, const QString &form)
{
    QString trace = form;
    // Only the first place marker is filled; a form without one comes back unchanged.
    const qsizetype at = trace.indexOf(QLatin1String("%@"));
    if (at >= 0)
        trace.replace(at, 2, timeStamp);
    return trace;
}

QString dravikActionTrace::firstField(const QString &trace)
{
    const qsizetype comma = trace.indexOf(QLatin1Char(','));
    // The comma is left out: "f0.1700000000042.0,m1.0.1" gives "f0.1700000000042.0". A text
    // without commas is its own first field.
    return comma < 0 ? trace : trace.left(comma);
}

QString dravikActionTrace::composeValue(const QString &trace, const QString &content,
                                        const QString &typedText, const QString &userAgent)
{
    const QString first = firstField(trace);
    return QStringList{trace, NSStringFilter::MD5String(content + first),
                       NSStringFilter::MD5String(typedText + first), userAgent}
        .join(QLatin1Char('|'));
}

QString dravikActionTrace::replyValue(const QString &trace, const QString &typedText,
                                      const QString &userAgent)
{
    const QString first = firstField(trace);
    return QStringList{trace, NSStringFilter::MD5String(trace + first),
                       NSStringFilter::MD5String(typedText + first), userAgent, QStringLiteral("v2")}
        .join(QLatin1Char('|'));
}
