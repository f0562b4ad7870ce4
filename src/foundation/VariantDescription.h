#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The text a value shows in logs and in "%@"-style formatting:
//   text as it stands, numbers in their shortest form, booleans as 1 or 0,
//   a JSON null as "<null>", bytes as "<0a1b2c3d 4e>", dates as
//   "yyyy-MM-dd HH:mm:ss +0000", lists as "(\n    a,\n    b\n)" and
//   dictionaries as "{\n    key = value;\n}" (nested ones indented further).
// `level` is the indentation of the closing bracket, four spaces per level.
QString variantDescription(const QVariant &value, int level = 0);

// Whether the value stands for nothing: an invalid QVariant or a JSON null.
bool variantIsNull(const QVariant &value);

// The entries of a QVariantMap or QVariantHash value as a QVariantMap; an
// empty map for any other value.
QVariantMap variantMapOf(const QVariant &value);
