#pragma once

#include "uikit/StyleGroupCell.h"

class QLabel;
class QSlider;

// A settings row with a title and a slider; the row never highlights.
class SliderCell : public StyleGroupCell
{
    Q_OBJECT
public:
    explicit SliderCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    QLabel *titleLabel() const { return mTitleLabel; }
    QSlider *valueSlider() const { return mValueSlider; }

    // The title takes the settings' text colour.
    void refresh() override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void layoutSubviews() override;

private:
    QLabel *mTitleLabel = nullptr;
    QSlider *mValueSlider = nullptr;
};
