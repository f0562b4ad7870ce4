#pragma once

#include <QCheckBox>

namespace platform {

// The on/off switch of a settings row: a pill, green when on, with a round
// knob at the end that the value names. A check box underneath, so it
// toggles on a click or the space bar and reports `toggled`.
class Switch : public QCheckBox
{
    Q_OBJECT

public:
    explicit Switch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The knob's place inside the widget, for tests and drawing.
    QRectF knobRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRectF trackRect() const;
};

} // namespace platform
