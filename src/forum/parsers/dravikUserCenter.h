#pragma once

#include "forum/model/BBSModel.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// What the user centre's answer parsers share: reading the message lists and
// paging them, and turning the HTML of JSON values into plain text.
namespace dravikUserCenter {

enum class MessageKind {
    System, // "fromUser…" → "toUser…", type 0
    User,   // "otherUser…" ↔ "user…", type 1
};

// A JSON value's text with entities decoded and tags removed, as the platform
// renders HTML to plain text; null for a null text.
QString plainText(const QString &html);

// The string of a JSON object's key: texts as they are, numbers and flags in
// their text form; null when the key is missing, JSON null or a list or
// object.
QString jsonText(const QVariantMap &object, const QString &key);

// The messages of a message-list answer ({"data": {"total": n, "list": [...]}}),
// in order, each only when its content and the other party's name and id are
// there; nothing when the answer has no "data" object or "data" no "list"
// array. `total` (when given) receives "data"."total", 0 when absent.
std::optional<QList<BBSItemPtr>> messageItems(const QVariant &answer, MessageKind kind, quint32 *total);

// The next page of a message list: the request address's page number and
// size, the list's total, and the tab's method. Null when there is no address,
// no page number (or one above 90000), no page size, or no later page.
QString nextMessagePage(const QString &requestAddress, quint32 total, MessageKind kind);

} // namespace dravikUserCenter
