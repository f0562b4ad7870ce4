#include "forum/parsers/dravikUserCenter.h"

#include "forum/model/BBSMsgItem.h"
#include "foundation/IcuRegex.h"
#include "foundation/NSDictionaryEX.h"
#include "foundation/net/ServiceHosts.h"

#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dravikUserCenter {

namespace {

// The number of group 1, clamped; 0 when the pattern does not match.
quint64 capturedNumber(const IcuRegex &pattern, const QString &text)
{
    const QString digits = pattern.capture(text, 1);
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    return ok ? value : std::numeric_limits<quint64>::max();
}

struct MessageKeys
{
    const char *author;
    const char *authorId;
    const char *other;
    const char *otherId;
    qint32 type;
};

constexpr MessageKeys kSystemKeys{"toUserName", "toUserId", "fromUserName", "fromUserId", 0};
constexpr MessageKeys kUserKeys{"userName", "userId", "otherUserName", "otherUserId", 1};

} // namespace

QString plainText(const QString &html)
{
    if (html.isNull())
        return QString();
    if (html.isEmpty())
        return html;
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QString jsonText(const QVariantMap &object, const QString &key)
{
    const QVariant value = object.value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double: {
        // Ids and counts arrive as JSON numbers: no exponent for whole ones
        // that a 64-bit integer holds (-2^63 <= n < 2^63, checked before the
        // conversion, which is undefined outside it). The JSON reader keeps
        // the digits of integers beyond that as text.
        const double number = value.toDouble();
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        if (std::isfinite(number) && number >= -kLimit && number < kLimit && number == std::trunc(number))
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    default:
        return QString();
    }
}

std::optional<QList<BBSItemPtr>> messageItems(const QVariant &answer, MessageKind kind, quint32 *total)
{
    if (answer.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const std::optional<QVariantMap> data =
        NSDictionaryEX::dictionaryValueForKey(answer.toMap(), QStringLiteral("data"));
    if (!data)
        return std::nullopt;
    if (total) {
        const qint64 value = NSDictionaryEX::longLongValueForKey(*data, QStringLiteral("total"));
        *total = quint32(std::clamp<qint64>(value, 0, std::numeric_limits<quint32>::max()));
    }
    const std::optional<QVariantList> list = NSDictionaryEX::arrayValueForKey(*data, QStringLiteral("list"));
    if (!list)
        return std::nullopt;

    const MessageKeys &keys = kind == MessageKind::System ? kSystemKeys : kUserKeys;
    QList<BBSItemPtr> items;
    for (const QVariant &entry : *list) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap message = entry.toMap();
        const QString content = jsonText(message, QStringLiteral("content"));
        const QString other = jsonText(message, QString::fromLatin1(keys.other));
        const QString otherId = jsonText(message, QString::fromLatin1(keys.otherId));
        if (content.isNull() || other.isNull() || otherId.isNull())
            continue;
        auto item = QSharedPointer<BBSMsgItem>::create();
        item->setType(keys.type);
        item->setAuthor(plainText(jsonText(message, QString::fromLatin1(keys.author))));
        item->setAuthorid(plainText(jsonText(message, QString::fromLatin1(keys.authorId))));
        item->setOtherAuthor(plainText(other));
        item->setOthreAuthorid(plainText(otherId));
        item->setContent(plainText(content));
        item->setPostDateString(plainText(jsonText(message, QStringLiteral("createDate"))));
        items.append(item);
    }
    return items;
}

QString nextMessagePage(const QString &requestAddress, quint32 total, MessageKind kind)
{
    if (requestAddress.isEmpty())
        return QString();
    static const IcuRegex pageNumber(QStringLiteral("params.pageNo=(\\d+)"));
    static const IcuRegex pageSizeNumber(QStringLiteral("params.pageSize=(\\d+)"));
    const quint64 page = capturedNumber(pageNumber, requestAddress);
    if (page == 0 || page > 90000)
        return QString();
    const quint64 size = capturedNumber(pageSizeNumber, requestAddress);
    if (size == 0)
        return QString();
    // 64-bit product: a huge page size in the address must not wrap around.
    const bool overflow = size > std::numeric_limits<quint64>::max() / page;
    if (overflow || page * size >= total)
        return QString();
    const QString method = kind == MessageKind::System ? QStringLiteral("messagesys.selectmessage")
                                                       : QStringLiteral("messagenew.selectunreadmessage");
    return QStringLiteral("http://%1/api/msg?method=%2&params.pageSize=%3&params.pageNo=%4")
        .arg(ServiceHosts::wwwHost(), method, QString::number(size), QString::number(page + 1));
}

} // namespace dravikUserCenter
