#pragma once

#include "screens/browse/ItemCell.h"

// A thread on a row of its own in a double-row list.
class BigItemCell : public ItemCell
{
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "BigItemCell"

    explicit BigItemCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);
};
