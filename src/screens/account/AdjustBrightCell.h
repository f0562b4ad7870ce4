#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
class QSlider;

// A row with a title and a reading-brightness slider in 0 to 255 units.
class AdjustBrightCell : public platform::TableViewCell
{
    Q_OBJECT

public:
    explicit AdjustBrightCell(const QString &reuseIdentifier = QStringLiteral("AdjustBrightCell"),
                              QWidget *parent = nullptr);

    QLabel *title() const { return mTitle; }
    QSlider *slider() const { return mSlider; }
    bool isSystemBrightness() const { return mIsSystemBrightness; }
    void setIsSystemBrightness(bool system) { mIsSystemBrightness = system; }

    // The slider moved: the reading brightness follows.
    void onBirightChanged();
    // Puts the slider at n; the title shows the level unless the row is the
    // system's brightness.
    void setBrightness(int n);
    void updateBackground();
    void layoutSubviews() override;

private:
    QLabel *mTitle = nullptr;
    QSlider *mSlider = nullptr;
    bool mIsSystemBrightness = false;
};
