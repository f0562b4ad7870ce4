#pragma once

#include "screens/browse/ItemCell.h"

// A row of the user centre's message lists: the message, who it is with,
// and its date.
class MsgItemCell : public ItemCell
{
    Q_OBJECT

public:
    static const QString kReuseIdentifier; // "MsgItemCell"

    explicit MsgItemCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    void updateUI() override;
};
