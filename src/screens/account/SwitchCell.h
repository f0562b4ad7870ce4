#pragma once

#include "uikit/StyleGroupCell.h"

class QCheckBox;
class QLabel;

// A settings row with a title and an on/off switch; the row never
// highlights.
class SwitchCell : public StyleGroupCell
{
    Q_OBJECT

public:
    static const QString kReuseIdentifier; // "SwitchCell"

    explicit SwitchCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return mTitleLabel; }
    QCheckBox *switchBtn() const { return mSwitchBtn; }

    // The title takes the settings' text colour.
    void refresh() override;
    void setHighlighted(bool highlighted, bool animated = false) override {}
    void layoutSubviews() override;

private:
    QLabel *mTitleLabel = nullptr;
    QCheckBox *mSwitchBtn = nullptr;
};
