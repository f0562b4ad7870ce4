/*
 * Adds only a default reuse identifier of its own to ItemCell.
 */
#include "screens/browse/BigItemCell.h"

const QString BigItemCell::kReuseIdentifier = QStringLiteral("BigItemCell");

BigItemCell::BigItemCell(const QString &reuseIdentifier, QWidget *parent) : ItemCell(reuseIdentifier, parent)
{
}
