#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// Property lists (XML and binary) over libplist, as QVariant trees:
//   dictionary  <-> QVariantMap (QVariantHash is accepted when writing)
//   array       <-> QVariantList (QStringList is accepted when writing)
//   string      <-> QString
//   integer     <-> qlonglong (any Qt integer type when writing)
//   real        <-> double (float when writing)
//   boolean     <-> bool
//   data        <-> QByteArray
//   date        <-> QDateTime (UTC when read)
// Anything else (an invalid QVariant, a JSON null, other types, a
// dictionary key that is empty) makes the tree an invalid property list.
class PropertyList
{
public:
    enum class Format { Xml, Binary };

    // How deep dictionaries and arrays may nest when read, the root being the
    // first level; a deeper list is unreadable.
    static constexpr int kMaxDepth = 64;

    // Whether `root` can be written as a property list.
    static bool isValid(const QVariant &root);

    // The bytes of `root` in the format; a null QByteArray when `root` is not
    // a valid property list or the writer fails.
    static QByteArray serialize(const QVariant &root, Format format = Format::Xml);

    // The tree read from XML or binary property-list bytes; nothing for empty
    // bytes or bytes that do not parse. Strings are read whole, NUL
    // characters included; a dictionary key holding a NUL character makes
    // the bytes unreadable, and so does nesting deeper than kMaxDepth. A
    // binary list is also unreadable when its offset or reference width is
    // not 1, 2, 4 or 8 bytes, when its offset table doesn't fit in it, when
    // its references go in a circle, or when they would expand into more
    // objects than it has bytes (objects shared by many references). Both
    // forms are checked before the library reads them, in time linear in
    // their size, so what is refused never reaches the library's recursive
    // reader and freer: any stack that holds kMaxDepth levels is enough.
    static std::optional<QVariant> parse(const QByteArray &data);

    // parse() of a file's contents; nothing when the file can't be read.
    static std::optional<QVariant> readFile(const QString &path);

    // Writes serialize(root, format) to `path` atomically (a temporary file
    // renamed over the old one), its owner's alone (AtomicFile). false when
    // `root` is invalid or writing fails.
    static bool writeFile(const QString &path, const QVariant &root, Format format = Format::Xml);
};
