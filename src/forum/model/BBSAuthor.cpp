/*
 * Supplies the fallback answers of the author hooks: a null image, empty tab lists and null
 * strings whatever the index, so a subclass overrides just the ones it supports and an unsupported
 * tab needs no code.
 */
#include "forum/model/BBSAuthor.h"

BBSAuthor::BBSAuthor() = default;

BBSAuthor::~BBSAuthor() = default;

QImage BBSAuthor::getAuthorImage() const
{
    return {};
}

QStringList BBSAuthor::getThreadChannel() const
{
    return {};
}

QString BBSAuthor::getThreadRequest(qint32 index) const
{
    Q_UNUSED(index);
    return {};
}

QString BBSAuthor::getThreadParserClass(qint32 index) const
{
    Q_UNUSED(index);
    return {};
}

QStringList BBSAuthor::getMessageChannel() const
{
    return {};
}

QString BBSAuthor::getMessageRequest(qint32 index) const
{
    Q_UNUSED(index);
    return {};
}

QString BBSAuthor::getMessageParserClass(qint32 index) const
{
    Q_UNUSED(index);
    return {};
}
