/*
 * Looks fields up by a linear scan that ignores letter case; indexOf() gives the first match or
 * -1, and reading, testing and replacing rest on it.
 */
#include "foundation/net/HttpHeaders.h"

qsizetype HttpHeaders::indexOf(const QByteArray &name) const
{
    for (qsizetype i = 0; i < mFields.size(); ++i) {
        if (mFields.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool HttpHeaders::contains(const QByteArray &name) const
{
    return indexOf(name) >= 0;
}

std::optional<QByteArray> HttpHeaders::value(const QByteArray &name) const
{
    const qsizetype i = indexOf(name);
    if (i < 0)
        return std::nullopt;
    return mFields.at(i).second;
}

void HttpHeaders::setValue(const QByteArray &name, const QByteArray &value)
{
    const qsizetype i = indexOf(name);
    if (i < 0) {
        mFields.append({name, value});
        return;
    }
    mFields[i] = {name, value};
    // Later fields of the same name go too. Walking from the end keeps the indexes still to be
    // visited right after a removal, and stopping above i spares the field just set.
    for (qsizetype j = mFields.size() - 1; j > i; --j) {
        if (mFields.at(j).first.compare(name, Qt::CaseInsensitive) == 0)
            mFields.removeAt(j);
    }
}

void HttpHeaders::remove(const QByteArray &name)
{
    for (qsizetype j = mFields.size() - 1; j >= 0; --j) {
        if (mFields.at(j).first.compare(name, Qt::CaseInsensitive) == 0)
            mFields.removeAt(j);
    }
}
