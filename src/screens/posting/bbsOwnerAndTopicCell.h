#pragma once

#include "screens/posting/OwnerAndTopicCell.h"

// The account row of this edition's new-thread form: the account name and
// one button, the board the thread goes to.
class bbsOwnerAndTopicCell : public OwnerAndTopicCell
{
    Q_OBJECT
public:
    static const QString kIdentifier; // "bbsOwnerAndTopicCell"

    explicit bbsOwnerAndTopicCell(QWidget *parent = nullptr);
    ~bbsOwnerAndTopicCell() override;

    void layoutSubviews() override;
};
