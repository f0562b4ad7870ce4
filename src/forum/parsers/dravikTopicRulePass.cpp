#include "forum/parsers/dravikTopicRulePass.h"

#include "forum/model/BBSItem.h"
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/parsers/dravikThreadAddress.h"
#include "forum/rules/BBSParserCenter.h"
#include "foundation/NSStringFilter.h"

#include <limits>

namespace {

QString clean(const QString &text, bool on)
{
    if (!on || text.isNull())
        return text;
    return NSStringFilter::filterControlString(text);
}

} // namespace

quint64 dravikTopicRulePass::countValue(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    if (i < n && text.at(i) == QLatin1Char('+'))
        ++i;
    quint64 value = 0;
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max());
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        const quint64 digit = c.unicode() - '0';
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return value;
}

QList<BBSItemPtr> dravikTopicRulePass::items(const BBSHtmlParser &parser, const QString &wrapPath, Clean mode,
                                            const QString &othersDefault)
{
    QList<BBSItemPtr> result;
    const BBSParserCenter *center = BBSParserCenter::shareInstance();
    const std::optional<QVariantList> wrappers = center->itemsForPath(wrapPath);
    if (!wrappers)
        return result;

    const HTMLNode body = parser.mHTMLParser().body();
    const QString pageUrl = parser.mHtmlUrl();
    const bool cleanAll = mode == Clean::All;
    const bool cleanRest = mode != Clean::None;

    for (const QVariant &wrapper : *wrappers) {
        const BBSRuleValue list = center->parserPath(QStringLiteral("/path"), wrapper, HTMLNode(), body, pageUrl);
        if (!list.isNodes())
            continue;
        for (const HTMLNode &node : list.nodes()) {
            auto text = [&](const char *path) {
                return center->parserPath(QString::fromLatin1(path), wrapper, node, body, pageUrl).text();
            };
            const QString url = parser.addURLPath(text("/item/url"));
            if (!dravikThreadAddress::isThreadAddress(url))
                continue;
            const QString title = text("/item/title");
            if (title.isNull())
                continue;
            const QString author = text("/item/author");
            const QString date = text("/item/date");
            const QString reply = text("/item/reply");
            const QString access = text("/item/access");
            QString others = clean(text("/item/others"), cleanRest);
            if (others.isNull())
                others = othersDefault;

            auto item = BBSItemPtr::create();
            item->setTitle(clean(title, cleanAll));
            item->setUrlString(url);
            item->setAuthor(clean(author, cleanAll));
            item->setUpdateDateString(clean(date, cleanRest));
            item->setOtherDes(others);
            if (!access.isNull())
                item->setMAccessNumber(countValue(clean(access, cleanRest)));
            if (!reply.isNull())
                item->setMReplyNumber(countValue(clean(reply, cleanRest)));
            result.append(item);
        }
    }
    return result;
}
