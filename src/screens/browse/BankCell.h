#pragma once

#include "screens/browse/TopicCell.h"

// A board row of the board directory: the favourite mark at the left, and a
// separator that starts under the name.
class BankCell : public TopicCell
{
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "BankCell"

    explicit BankCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    // (42, height) and (width - 20, height).
    QPointF startPoint() const override;
    QPointF endPoint() const override;

protected:
    QRect indicatorFrame() const override;
    int textLeft() const override;
};
