#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

// The header fields of one request or answer, in the order they were set.
// Names compare without regard to letter case, as HTTP says; setting a field
// that is already there replaces it, so a request never carries two of one
// field (two Content-Type lines would leave the server to pick one).
class HttpHeaders
{
public:
    using Field = QPair<QByteArray, QByteArray>;

    HttpHeaders() = default;

    bool contains(const QByteArray &name) const;
    std::optional<QByteArray> value(const QByteArray &name) const;
    // Replaces any field of that name (in any case) with this one, kept at
    // the place of the first; a new field goes last.
    void setValue(const QByteArray &name, const QByteArray &value);
    void remove(const QByteArray &name);

    const QList<Field> &fields() const { return mFields; }
    bool isEmpty() const { return mFields.isEmpty(); }
    qsizetype size() const { return mFields.size(); }
    void clear() { mFields.clear(); }

private:
    qsizetype indexOf(const QByteArray &name) const;

    QList<Field> mFields;
};
