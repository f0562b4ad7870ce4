#include "forum/parsers/dravikUserCenterTopicParser.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikUserCenter.h"
#include "foundation/IcuRegex.h"
#include "foundation/NSDictionaryEX.h"
#include "foundation/NSStringFilter.h"
#include "foundation/VTCharsetConvert.h"

#include <algorithm>
#include <limits>

namespace {

bool hasValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.isValid() && !value.isNull() && value.typeId() != QMetaType::Nullptr;
}

qint32 int32Value(const QVariantMap &map, const QString &key)
{
    const qint64 value = NSDictionaryEX::longLongValueForKey(map, key);
    return qint32(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

} // namespace

dravikUserCenterTopicParser::dravikUserCenterTopicParser() = default;
dravikUserCenterTopicParser::~dravikUserCenterTopicParser() = default;

bool dravikUserCenterTopicParser::loadGBKData(QByteArray data)
{
    if (data.isNull())
        return false;
    // These answers are mostly UTF-8, unlike the pages.
    QString text = VTCharsetConvert::stringFromUTF8Data(data);
    if (text.isNull())
        text = VTCharsetConvert::UTF8FromGB2312Data(data);
    if (text.isNull())
        text = VTCharsetConvert::UTF8FromGBKData(data);
    if (text.isNull())
        text = VTCharsetConvert::UTF8FromSimplifGBKData(data);
    if (text.isNull())
        text = VTCharsetConvert::UTF8FromBig5Data(data);
    if (text.isNull())
        return false;
    return initWithTempJSString(text);
}

std::optional<QList<BBSItemPtr>> dravikUserCenterTopicParser::getAllItems()
{
    const QVariant answer = jsonResultObject();
    if (answer.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const std::optional<QVariantMap> data =
        NSDictionaryEX::dictionaryValueForKey(answer.toMap(), QStringLiteral("data"));
    if (!data)
        return std::nullopt;

    QList<BBSItemPtr> items;
    if (mGroup <= 1) {
        if (hasValue(*data, QStringLiteral("next")))
            mTotal = int32Value(*data, QStringLiteral("next"));
        if (hasValue(*data, QStringLiteral("self")))
            mPage = int32Value(*data, QStringLiteral("self"));
        const QVariantList rows =
            NSDictionaryEX::arrayValueForKey(*data, QStringLiteral("rows")).value_or(QVariantList());
        for (const QVariant &entry : rows) {
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap row = entry.toMap();
            const QVariant rawTitle = row.value(QStringLiteral("title"));
            if (rawTitle.typeId() != QMetaType::QString)
                continue;
            QString title = dravikUserCenter::plainText(rawTitle.toString());
            if (title.isEmpty())
                title = rawTitle.toString();
            auto item = BBSItemPtr::create();
            item->setTitle(title);
            item->setUrlString(dravikUserCenter::jsonText(row, QStringLiteral("link")));
            item->setUpdateDateString(dravikUserCenter::jsonText(
                row, mGroup != 0 ? QStringLiteral("reply_time") : QStringLiteral("compose_time")));
            item->setMHeadDes(dravikUserCenter::jsonText(row, QStringLiteral("item_name")));
            items.append(item);
        }
        return items;
    }

    mTotal = int32Value(*data, QStringLiteral("total"));
    mPage = int32Value(*data, QStringLiteral("page"));
    const qint32 pageSize = int32Value(*data, QStringLiteral("pageSize"));
    if (pageSize > 0)
        mTotal = mTotal / pageSize + 1;
    const QVariantList rows =
        NSDictionaryEX::arrayValueForKey(*data, QStringLiteral("item")).value_or(QVariantList());
    for (const QVariant &entry : rows) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap row = entry.toMap();
        auto item = BBSItemPtr::create();
        const QString title = dravikUserCenter::jsonText(row, QStringLiteral("title"));
        if (!title.isNull())
            item->setTitle(NSStringFilter::filterControlString(NSStringFilter::StringFlattenHTML(title)));
        item->setUrlString(dravikUserCenter::jsonText(row, QStringLiteral("url")));
        item->setMHeadDes(dravikUserCenter::jsonText(row, QStringLiteral("uname")));
        item->setUpdateDateString(dravikUserCenter::jsonText(row, QStringLiteral("collecttime")));
        items.append(item);
    }
    return items;
}

BBSLinkPtr dravikUserCenterTopicParser::getLinkInfo()
{
    if (mPage >= mTotal)
        return {};

    QString next;
    if (!mBaseUrl.isEmpty()) {
        ++mPage;
        next = mBaseUrl + QStringLiteral("&page=") + QString::number(mPage);
    } else {
        // Without a base address the request itself is the base: the
        // service's cursor goes into its nextId.
        const QString request = mHtmlUrl();
        if (request.isEmpty())
            return {};
        if (mGroup > 1) {
            ++mPage;
            next = request + QStringLiteral("&page=") + QString::number(mPage);
        } else {
            // The brackets may stand escaped in an address that went through a URL.
            static const IcuRegex nextId(QStringLiteral("params(\\[|%5B)nextId(\\]|%5D)=[^&#]*"),
                                         IcuRegex::CaseInsensitive);
            const QString cursor = QString::number(mTotal);
            next = nextId.hasMatch(request)
                       ? nextId.replaceFirst(request, QStringLiteral("params$1nextId$2=") + cursor)
                       : request + QStringLiteral("&params[nextId]=") + cursor;
        }
    }
    auto info = BBSLinkPtr::create();
    info->setNextPageLink(next);
    return info;
}
