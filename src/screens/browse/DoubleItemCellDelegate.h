#pragma once

#include "forum/model/BBSModel.h"

class DoubleItemCell;

// Told when one half of a double row is tapped (optional).
class DoubleItemCellDelegate
{
public:
    virtual ~DoubleItemCellDelegate() = default;

    virtual void onDoubleItemClick(const BBSItemPtr &item, DoubleItemCell *cell) {}
};
