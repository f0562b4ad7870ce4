#pragma once

#include "platform/ui/ScrollView.h"

// A scroll view that also hands the presses and releases that are not part
// of a drag to the view that holds it, so that a tap on it still reaches
// that view (the picture strip of a list row).
class TouchScrollView : public platform::ScrollView
{
    Q_OBJECT
public:
    explicit TouchScrollView(QWidget *parent = nullptr);
    ~TouchScrollView() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void passOn(QMouseEvent *event);
};
