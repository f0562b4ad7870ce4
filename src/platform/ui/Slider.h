#pragma once

#include <QSlider>

namespace platform {

// A slider that may sit inside scrolling content (a settings row): the
// mouse wheel moves it only while it has the focus (a click or Tab gives
// it); otherwise the wheel goes on to the list around it, which scrolls.
class Slider : public QSlider
{
    Q_OBJECT

public:
    explicit Slider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace platform
