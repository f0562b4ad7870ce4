#pragma once

#include "uikit/StyleGroupCell.h"

class QLabel;

// A settings row with a title at the left and its value at the right.
class ButtonCell : public StyleGroupCell
{
    Q_OBJECT

public:
    static const QString kReuseIdentifier; // "ButtonCell"

    explicit ButtonCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return mTitleLabel; }
    QLabel *valueLabel() const { return mValueLabel; }
    // The row's action (the settings screen's tags).
    int tag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }

    // Both labels take the settings' text colour.
    void refresh() override;
    void layoutSubviews() override;

private:
    QLabel *mTitleLabel = nullptr;
    QLabel *mValueLabel = nullptr;
    int mTag = 0;
};
