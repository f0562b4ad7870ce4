#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>

// Shared handles and small rules common to the forum model objects. Model
// objects are shared by reference between the lists, the reader and the
// stores, always through these pointers.

class BBSBase;
class BBSItem;
class BBSMsgItem;
class BBSPost;
class BBSLink;
class BBSTopic;
class BBSTopicSub;
class BBSArea;
class BBSAuthor;

using BBSBasePtr = QSharedPointer<BBSBase>;
using BBSItemPtr = QSharedPointer<BBSItem>;
using BBSMsgItemPtr = QSharedPointer<BBSMsgItem>;
using BBSPostPtr = QSharedPointer<BBSPost>;
using BBSLinkPtr = QSharedPointer<BBSLink>;
using BBSTopicPtr = QSharedPointer<BBSTopic>;
using BBSTopicSubPtr = QSharedPointer<BBSTopicSub>;
using BBSAreaPtr = QSharedPointer<BBSArea>;
using BBSAuthorPtr = QSharedPointer<BBSAuthor>;

namespace BBSModel {

// Text equality of the model: exact and case-sensitive, and a missing text
// equals nothing, not even another missing text. An empty text is a text.
inline bool sameText(const QString &a, const QString &b)
{
    return !a.isNull() && !b.isNull() && a == b;
}

// The class test of every equality: `other` must be of the receiver's own
// class or one of its subclasses. It looks at the receiver's class, so it
// is not symmetric across a hierarchy.
inline bool isKindOfReceiverClass(const QObject *receiver, const QObject *other)
{
    return other && other->metaObject()->inherits(receiver->metaObject());
}

} // namespace BBSModel
