#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;

namespace platform {

class ActivityIndicatorView;

// The busy overlay: a dark rounded square with a large white spinner in the
// middle of the overlay's frame, which catches the touches beneath it while
// shown. Show and hide fade over 0.3 s when animated.
//
// Only the square paints, and only the square fades: the overlay itself
// draws nothing, so a step of the fade or of the spinner repaints the
// square's small area, not the whole screen beneath the overlay.
class ProgressHUD : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressHUD(QWidget *parent = nullptr);

    void show(bool animated);
    void hide(bool animated);
    // Shown and not fading out.
    bool isShowing() const { return mShowing; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using QWidget::hide;
    using QWidget::show;

    QWidget *mPanel = nullptr; // the square, with the spinner on it
    ActivityIndicatorView *mSpinner = nullptr;
    QGraphicsOpacityEffect *mOpacity = nullptr;
    bool mShowing = false;
    int mFade = 0;
};

} // namespace platform
