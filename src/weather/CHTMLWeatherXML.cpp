/*
 * Turns a forecast page's HTML into a dictionary that CWCurrentData::updateYubao can read. The
 * constructor loads the page, then startParser runs the readers over its body, each adding its own
 * keys to the shared mResult. The header is read before the days because it sets mWeek, from which
 * the day labels are counted. In the helpers a null string means "not found" and an empty one
 * "found but blank", and the fallbacks depend on that difference.
 */
#include "weather/CHTMLWeatherXML.h"

#include "foundation/IcuRegex.h"
#include "foundation/NSStringFilter.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/Clock.h"
#include "weather/NSStringCweather.h"
#include "weather/WDUtility.h"

#include <QDate>
#include <QTimeZone>

namespace {

// Null stays null here, so that callers can still tell a missing node from a blank one after
// cleaning.
QString clean(const QString &text)
{
    return text.isNull() ? QString() : NSStringFilter::filterControlString(text);
}

// The numbered capture group of the first match. Callers read a null result as "no match" and go
// on to their next source.
QString group(const char *pattern, const QString &subject, int index = 1)
{
    if (subject.isNull())
        return QString();
    const IcuRegex expression{QString::fromUtf8(pattern)};
    return expression.capture(subject, index);
}

// The node's text (all of it, cleaned); null for no node.
QString textOf(const HTMLNode &node)
{
    if (node.isNull())
        return QString();
    return clean(node.allContents());
}

// A missing node and null text both come out as null, so an XPath result can be passed in without
// a check.
QString attributeOf(const HTMLNode &node, const char *name)
{
    if (node.isNull())
        return QString();
    return clean(node.getAttributeNamed(QLatin1String(name)));
}

// `text` before the first `mark` (the whole text when it has none).
QString cutBefore(const QString &text, const QString &mark)
{
    const qsizetype at = text.indexOf(mark);
    return at < 0 ? text : text.left(at);
}

// Null when the mark is missing, unlike cutBefore, which then returns the whole text. The first
// mark counts: "3级转4级" cut at "转" gives "4级".
QString after(const QString &text, const QString &mark)
{
    const qsizetype at = text.indexOf(mark);
    return at < 0 ? QString() : text.mid(at + mark.size());
}

QString before(const QString &text, const QString &mark)
{
    const qsizetype at = text.indexOf(mark);
    return at < 0 ? QString() : text.left(at);
}

// Whether `mark` occurs after the first character.
bool containsAfterFirst(const QString &text, const QString &mark)
{
    // The search starts at the second character, so a mark that opens the text does not count:
    // "多云有小雨" passes for "有", "有小雨" does not. A mark that is not found gives -1 and fails as well.
    return text.indexOf(mark, 1) > 0;
}

// The characters that forecast texts are split at: "有" (there is) and "部" (part of a region) lead
// into a state, while "到" (to) and "转" (turning to) stand between two values.
const QString kYou = QStringLiteral("有");
const QString kBu = QStringLiteral("部");
const QString kDao = QStringLiteral("到");
const QString kZhuan = QStringLiteral("转");

} // namespace

CHTMLWeatherXML::Context CHTMLWeatherXML::Context::current()
{
    return {ServiceHosts::weatherHost(), platform::Clock::now()};
}

CHTMLWeatherXML::CHTMLWeatherXML(const QString &cityId, const QByteArray &html, const Context &context)
    : mContext(context)
{
    // Stored before the page is looked at, so the id is in the result even when the page turns out
    // to have no body.
    if (!cityId.isNull())
        mResult.insert(QStringLiteral("cityid"), cityId);
    mParser = HTMLParser::initWithUtf8Data(html);
    // Both a document and a body are needed, since startParser hands the body to each reader
    // unchecked.
    mReady = mParser.hasDocument() && !mParser.body().isNull();
}

void CHTMLWeatherXML::startParser()
{
    if (!mReady)
        return;
    const HTMLNode body = mParser.body();
    // Must come before parseDays: it sets mWeek, the label of the first day and the base for the
    // second.
    parseHeader(body);
    const QString cityName = textOf(body.nodeForXPath(QStringLiteral("//div[@class='box']//div[contains(@class,'cityName')]//h3")));
    // A name shorter than 2 or longer than 19 characters is taken for something else and left out.
    // updateYubao refuses a dictionary without "CityName", so this check decides whether the
    // forecast can be used at all.
    if (cityName.size() >= 2 && cityName.size() <= 19)
        mResult.insert(QStringLiteral("CityName"), cityName);
    parseSun(body);
    parseDays(body);
    const QVariantList lives = parserIndexTop(body.nodeForXPath(QStringLiteral("//div[@id='aboutZS']")), mContext.weatherHost);
    if (!lives.isEmpty())
        mResult.insert(QStringLiteral("dayLiveing"), lives);
}

// Gathers date, hour and week day from several places that may each be missing: the hidden update
// time, the hidden title, the printed stamp and at last the clock. A later source fills only what
// is still null, so the order of the blocks is the order of preference. The results are mWeek,
// "DataReleaseTime", "today" and, for a short week day, "week".
void CHTMLWeatherXML::parseHeader(const HTMLNode &body)
{
    QString year, month, day, hour, dateText, stamp, week;
    const QString updateTime = attributeOf(
        body.nodeForXPath(QStringLiteral("//div[@id='tabDays']//input[@id='fc_7d_update_time']")), "value");
    if (!updateTime.isNull()) {
        // "2001050608" gives year 2001, month 05, day 06 and the date text "2001-05-06".
        const IcuRegex ymd(QStringLiteral("(\\d{4})(\\d{2})(\\d{2})"));
        const IcuRegex::Match match = ymd.match(updateTime);
        if (match.hasMatch()) {
            year = match.captured(1);
            month = match.captured(2);
            day = match.captured(3);
            dateText = QStringLiteral("%1-%2-%3").arg(year, month, day);
        }
        // The hour needs ten digits in a row; a value of eight still gives the date above and
        // leaves the hour to the title.
        hour = group("(\\d{4})(\\d{2})(\\d{2})(\\d{2})", updateTime, 4);
    }
    const QString title = attributeOf(
        body.nodeForXPath(QStringLiteral("//div[@id='tabDays']//input[@id='hidden_title']")), "value");
    if (!title.isNull()) {
        // Takes everything from "星期" up to the next white space; the short "周" form is tried only
        // when the long one is absent.
        week = group("(星期\\S+)\\s*", title);
        if (week.isNull())
            week = group("(周\\S+)\\s*", title);
        // Month and day are replaced as a pair, so that they do not come from two different
        // sources: "5月6日08时" gives 5 and 6.
        if (month.isNull() || day.isNull()) {
            const IcuRegex md(QStringLiteral("(\\d{1,2})月(\\d{1,2})"));
            const IcuRegex::Match match = md.match(title);
            if (match.hasMatch()) {
                month = match.captured(1);
                day = match.captured(2);
            }
        }
        if (hour.isNull())
            hour = group("(\\d{1,2})月(\\d{1,2})日(\\d{1,2})", title, 3);
    }
    const QString updated = textOf(body.nodeForXPath(QStringLiteral("//div[@id='tabDays']//p[@class='updataTime']")));
    // One character of any kind may stand between hour and minute, so "2001-05-06 07:30" matches
    // whatever colon the page prints.
    stamp = group("(\\d{2,4}-\\d{1,2}-\\d{1,2}\\s+\\d{1,2}.{1}\\d{1,2})", updated);
    if (!stamp.isNull()) {
        if (dateText.isNull())
            dateText = group("(\\d{2,4}-\\d{1,2}-\\d{1,2})", stamp);
        // Asks for a four-digit year. A stamp with a shorter year fills none of the three here;
        // its year is picked up further down if there is still none.
        const IcuRegex ymd(QStringLiteral("(\\d{4})-(\\d{1,2})-(\\d{1,2})"));
        const IcuRegex::Match match = ymd.match(stamp);
        if (match.hasMatch()) {
            if (year.isNull())
                year = match.captured(1);
            if (month.isNull())
                month = match.captured(2);
            if (day.isNull())
                day = match.captured(3);
        }
    }
    // Without the printed stamp, the date and hour of the hidden fields.
    if (stamp.isNull() && !dateText.isNull() && !hour.isNull())
        stamp = QStringLiteral("%1 %2:00").arg(dateText, hour);
    // The last resort is the clock's year at UTC+8, not in the device's own zone: at 17:00 UTC on
    // 31 December it is already the next year there.
    if (year.isNull()) {
        year = group("(\\d{2,4})-(\\d{1,2})-(\\d{1,2})", stamp);
        if (year.isNull())
            year = QString::number(mContext.now.toTimeZone(QTimeZone(8 * 3600)).date().year());
    }
    // With no week day printed, it is worked out from the date. An empty name becomes null again,
    // so that it counts as not found.
    if (week.isNull() && !dateText.isNull()) {
        const QDate date = QDate::fromString(dateText, QStringLiteral("yyyy-M-d"));
        if (date.isValid())
            week = NSStringCweather::stringZHOUWeekFromInt(date.dayOfWeek());
        if (week.isEmpty())
            week = QString();
    }
    mWeek = week;

    // The long week-day name of today: "星期日" as it stands, "周日" turned
    // into it (and then also kept under "week").
    QString longWeek = week;
    // "周日" loses its first character and becomes "星期日". updateYubao looks for "星期" in "today", so
    // the long form has to go in there, while mWeek keeps the page's own form.
    if (week.startsWith(QStringLiteral("周"))) {
        longWeek = QStringLiteral("星期") + week.mid(1);
        mResult.insert(QStringLiteral("week"), longWeek);
    }
    // This key is present even without a stamp, then as an empty string.
    mResult.insert(QStringLiteral("DataReleaseTime"), stamp.isNull() ? QStringLiteral("") : stamp);
    // updateYubao takes this sentence apart again with its own patterns, so its wording, the space
    // before the week day included, has to match them. When a part of the date is missing the
    // stamp stands in, which those patterns also accept.
    if (!year.isNull() && !month.isNull() && !day.isNull())
        mResult.insert(QStringLiteral("today"), QStringLiteral("今天是%1年%2月%3日 %4").arg(year, month, day, longWeek));
    else if (!stamp.isNull())
        mResult.insert(QStringLiteral("today"), stamp);
}

// Reads the sunrise and sunset pair of today and tomorrow from two blocks that differ only in
// their class.
void CHTMLWeatherXML::parseSun(const HTMLNode &body)
{
    // The class part is plain ASCII, but the key is Chinese text in UTF-8 and must be decoded as
    // such; Latin-1 would garble it.
    const auto sun = [&body](const char *part, const char *key, QVariantMap &result) {
        const HTMLNode box = body.nodeForXPath(
            QStringLiteral("//div[@class='box']//div[@id='tabDays']/div[contains(@class,'%1')]").arg(QLatin1String(part)));
        if (box.isNull())
            return;
        const QString up = group("(\\d{1,2}:\\d{1,2})", textOf(box.nodeForXPath(QStringLiteral("//p[@class='sunUp']"))));
        const QString down = group("(\\d{1,2}:\\d{1,2})", textOf(box.nodeForXPath(QStringLiteral("//p[@class='sunDown']"))));
        // A pair is stored whole or not at all, so a reader of the key can count on two entries.
        if (!up.isNull() && !down.isNull())
            result.insert(QString::fromUtf8(key), QVariantList{up, down});
    };
    sun("m1", "今天日出日落", mResult);
    sun("m2", "明天日出日落", mResult);
}

// Writes one 11-entry list per usable day under "Table_" and the item's position. A day that lacks
// something needed is skipped and its number stays unused, so later days keep their distance from
// today: with the second item skipped, the keys are Table_0, Table_2 and so on.
void CHTMLWeatherXML::parseDays(const HTMLNode &body)
{
    const std::optional<QList<HTMLNode>> items = body.nodesForXPath(QStringLiteral(
        "//div[@class='box']//div[@id='tabDays']/div[contains(@class,'m3')][@id='7d']//li[contains(@class,'dn')]"));
    if (!items)
        return;
    // The label of the item before, kept even when that item is skipped, so that the counting of
    // week days does not lose a step.
    QString previousLabel;
    for (qsizetype index = 0; index < items->size(); ++index) {
        const HTMLNode &item = items->at(index);
        QString label;
        // The first two labels come from mWeek. From the third item on the page's own heading is
        // used, and if that is missing, the day after the previous label.
        if (index == 0) {
            label = mWeek;
        } else if (index == 1) {
            label = NSStringCweather::nextDayWeekCNString(mWeek);
        } else {
            label = textOf(item.nodeForXPath(QStringLiteral("//h1")));
            if (label.isNull())
                label = NSStringCweather::nextDayWeekCNString(previousLabel);
        }
        if (label.isNull())
            label = QStringLiteral("");
        previousLabel = label;

        const States states = statesFromTitle(attributeOf(item.nodeForXPath(QStringLiteral("/p[@class='wea']")), "title"));
        const QString high = textOf(item.nodeForXPath(QStringLiteral("/p[contains(@class,'tem1')]/span")));
        const QString low = textOf(item.nodeForXPath(QStringLiteral("/p[contains(@class,'tem2')]/span")));
        // The position counts only spans that have both a title and a class: the first is the
        // daytime wind, the second the night's.
        const QString dayWind = attributeOf(item.nodeForXPath(QStringLiteral("//p[@class='win']/em/span[@title][@class][1]")), "title");
        const QString nightWind = attributeOf(item.nodeForXPath(QStringLiteral("//p[@class='win']/em/span[@title][@class][2]")), "title");
        const QString force = textOf(item.nodeForXPath(QStringLiteral("//p[@class='win']/i")));
        QString dayForce = force;
        QString nightForce = force;
        // "3级转4级" becomes "3级" by day and "4级" by night; a force without a mark holds for both.
        // The loop stops at the first mark found, so the text is split once.
        for (const QString &mark : {kDao, kZhuan}) {
            if (!force.isNull() && force.contains(mark)) {
                dayForce = clean(before(force, mark));
                nightForce = clean(after(force, mark));
                break;
            }
        }

        // An evening page shows today's night alone, without a high: today
        // is kept as a night-only day.
        if (index == 0 && high.isNull() && !states.day.isNull() && !low.isNull() && !force.isNull()) {
            // The same 11 places as a full day, but the night's state, wind and force sit in
            // places 2, 4 and 5, where the daytime values normally are. "夜间" in place 1 tells
            // updateYubao to read them as the night's. The null high ends up as CWData::kNoHigh
            // there.
            const QVariantList night{label, QStringLiteral("夜间"), states.night.isNull() ? states.day : states.night,
                                     QVariantMap{{QStringLiteral("高温"), QString()}}, dayWind.isNull() ? QStringLiteral("") : dayWind,
                                     dayForce, QStringLiteral("夜间"), QStringLiteral(""),
                                     QVariantMap{{QStringLiteral("低温"), low}}, QStringLiteral(""), QStringLiteral("")};
            mResult.insert(QStringLiteral("Table_0"), night);
            continue;
        }
        // A full day needs both states and a daytime force, wind and high. A missing low, night
        // wind or night force is no reason to drop it and is stored as an empty string.
        if (states.day.isNull() || states.night.isNull() || dayForce.isNull() || dayWind.isNull() || high.isNull())
            continue;
        // updateYubao reads these entries by position: 2 to 5 are the day's state, high, wind and
        // force, 7 to 10 the night's state, low, wind and force. Moving one means changing both
        // places.
        const QVariantList list{label,
                                QStringLiteral("白天"),
                                states.day,
                                QVariantMap{{QStringLiteral("高温"), high}},
                                dayWind,
                                dayForce,
                                QStringLiteral("夜间"),
                                states.night,
                                QVariantMap{{QStringLiteral("低温"), low.isNull() ? QStringLiteral("") : low}},
                                nightWind.isNull() ? QStringLiteral("") : nightWind,
                                nightForce.isNull() ? QStringLiteral("") : nightForce};
        mResult.insert(QStringLiteral("Table_%1").arg(index), list);
    }
}

// Splits a title by the first rule that fits: a full-width comma, then "到" between two known
// states, then "转", and otherwise one state for day and night. A null title gives two null states,
// and parseDays then leaves the day out.
CHTMLWeatherXML::States CHTMLWeatherXML::statesFromTitle(const QString &title)
{
    if (title.isNull())
        return {};
    // "北部有阵雨": the part with "部" cut off.
    const auto cutBu = [](const QString &text) { return text.contains(kBu) ? cutBefore(text, kBu) : text; };
    const QString comma = QStringLiteral("，");
    if (title.contains(comma)) {
        const QString a = clean(before(title, comma));
        const QString b = clean(after(title, comma));
        // The first part alone holds both states, and the part after the comma is ignored:
        // "多云有小雨，…" gives "多云" by day and "小雨" by night.
        if (containsAfterFirst(a, kYou))
            return {cutBu(before(a, kYou)), cutBu(after(a, kYou))};
        if (containsAfterFirst(a, kBu)) {
            const QString part = after(a, kBu);
            // "东部小雨到中雨，…" leaves "小雨到中雨" after "部", hence "小雨" and "中雨".
            if (part.contains(kDao))
                return {clean(before(part, kDao)), clean(after(part, kDao))};
            if (part.contains(kZhuan))
                return {clean(before(title, kZhuan)), clean(after(title, kZhuan))};
            return {};
        }
        // The first part is the daytime state as it stands, and the night is looked for in the
        // second: "多云，北部有阵雨" gives "多云" and "阵雨".
        States states{a, QString()};
        if (containsAfterFirst(b, kYou)) {
            states.night = cutBu(after(b, kYou));
        } else if (containsAfterFirst(b, kBu)) {
            const QString part = after(b, kBu);
            if (part.contains(kDao)) {
                states.night = after(part, kDao);
                // Of a chain of states the later one counts: "小雨到中雨转阴" is cut to "中雨转阴" and then
                // to "阴".
                if (states.night.contains(kZhuan))
                    states.night = after(states.night, kZhuan);
            } else if (part.contains(kZhuan)) {
                states.night = after(title, kZhuan);
            }
        } else {
            states.night = b;
        }
        states.night = clean(states.night);
        return states;
    }
    // "小雨到中雨" is two states; "小到中雨" is one of its own (its halves are
    // not states), and so stays whole.
    if (title.contains(kDao)) {
        const QString first = clean(before(title, kDao));
        const QString second = clean(after(title, kDao));
        if (WDUtility::isWeatherState(first) && WDUtility::isWeatherState(second))
            return {first, second};
    }
    // Also reached by titles whose "到" did not split them: "小到中雨转阴" gives "小到中雨" by day and "阴" by
    // night.
    if (title.contains(kZhuan))
        return {clean(before(title, kZhuan)), clean(after(title, kZhuan))};
    return {title, title};
}

// Collects the life indexes in page order. The heading must carry a date and time; without one the
// block counts as not filled in and the list stays empty, so startParser leaves "dayLiveing" out.
QVariantList CHTMLWeatherXML::parserIndexTop(const HTMLNode &about, const QString &weatherHost)
{
    QVariantList list;
    if (about.isNull())
        return list;
    const QString heading = textOf(about.nodeForXPath(QStringLiteral("//h2[@class='weatheH1']")));
    if (group("(\\d{2,4}-\\d{1,2}-\\d{1,2}\\s+\\d{1,2}.{1}\\d{1,2})", heading).isNull())
        return list;
    const std::optional<QList<HTMLNode>> items = about.nodesForXPath(QStringLiteral("//ul/li"));
    if (!items)
        return list;
    for (const HTMLNode &item : *items) {
        const QVariantMap entry = parserIndexdlNode(item, weatherHost);
        if (!entry.isEmpty())
            list.append(entry);
    }
    return list;
}

// Reads one life index. Only the name is required; other missing pieces become empty strings, so
// that a returned entry has the same six keys each time.
QVariantMap CHTMLWeatherXML::parserIndexdlNode(const HTMLNode &item, const QString &weatherHost)
{
    const QString name = textOf(item.nodeForXPath(QStringLiteral("//h3/a/b")));
    if (name.isNull())
        return {};
    const auto orEmpty = [](const QString &text) { return text.isNull() ? QStringLiteral("") : text; };
    // The entry's key is what remains of the section's class once the word "detail" is taken out.
    QString key = attributeOf(item.nodeForXPath(QStringLiteral("//section[contains(@class,'detail')]")), "class");
    key = clean(key.remove(QStringLiteral("detail")));
    const HTMLNode area = item.nodeForXPath(QStringLiteral("//section[@class='imgArea']"));
    QString image = attributeOf(area.isNull() ? HTMLNode() : area.nodeForXPath(QStringLiteral("//img")), "src");
    const QString host = QStringLiteral("http://") + weatherHost;
    // A path on the site is made a full address, with a slash put in where it has none:
    // "img/a.png" becomes the host, "/" and "img/a.png". An empty source stays empty.
    if (!image.isEmpty() && !image.startsWith(host))
        image = host + (image.startsWith(u'/') ? QString() : QStringLiteral("/")) + image;
    const HTMLNode value = area.isNull() ? HTMLNode() : area.nodeForXPath(QStringLiteral("/aside/b"));
    // The note has no element of its own: it is the bare text that follows the b element inside
    // the aside.
    const HTMLNode notes = area.isNull() ? HTMLNode() : area.nodeForXPath(QStringLiteral("/aside/b/following-sibling::text()"));
    return {{QStringLiteral("ItemName"), name},
            {QStringLiteral("ItemImage"), orEmpty(key)},
            {QStringLiteral("imageurl"), orEmpty(image)},
            {QStringLiteral("itemTitle"), orEmpty(textOf(value))},
            {QStringLiteral("itemTitleColor"), QStringLiteral("")},
            {QStringLiteral("itemDetail"), orEmpty(notes.isNull() ? QString() : clean(notes.rawContents()))}};
}
