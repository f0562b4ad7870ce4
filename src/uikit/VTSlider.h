#pragma once

#include <QWidget>

// The thumb of the reader's fast-scroll slider: a small bar with an arrow tip
// at each end, drawn only while drawSlider() is set.
class VTSlider : public QWidget
{
    Q_OBJECT
public:
    explicit VTSlider(QWidget *parent = nullptr);
    ~VTSlider() override;

    bool drawSlider() const { return mDrawSlider; }
    // Redraws when the value changes.
    void setDrawSlider(bool draw);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool mDrawSlider = false;
};
