#pragma once

#include <QVariant>

// Deep copies of parsed trees: every nested list, dictionary and set is a
// container of its own in the copy, so editing the copy at any depth never
// reaches the original (nor other copies that share its data).
namespace NSObjectMutableDeepCopy {

// Lists and dictionaries (QVariantMap and QVariantHash, keys unchanged) are
// rebuilt element by element; any other value (a QStringList included) is
// copied as it stands, with data of its own.
QVariant mutableDeepCopy(const QVariant &value);

} // namespace NSObjectMutableDeepCopy
