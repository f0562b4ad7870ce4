#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <climits>

class QLabel;
class QVariantAnimation;

namespace platform {
class ActivityIndicatorView;
}

// One page of the picture gallery row: a framed picture that pops up the
// first time one arrives, and a spinner while it waits.
class PicPanel : public QWidget
{
    Q_OBJECT
public:
    // The index of a page taken out of the strip.
    static constexpr int kRecycledIndex = INT_MAX;
    static constexpr int kPopUpMs = 300;

    explicit PicPanel(QWidget *parent = nullptr);
    ~PicPanel() override;

    int index() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }

    // Shows the picture, or the spinner for a null one.
    void displayImage(const QImage &image);
    // Scales the picture 0.5, 1.2, 0.9, 1.0 over 0.3 s and keeps the end.
    void attachPopUpAnimation();

    QLabel *imageView() const { return mImageView; }
    platform::ActivityIndicatorView *active() const;
    bool animted() const { return mAnimted; }

    // The picture's frame inside the panel: (30, 5, 260, 170) on a
    // 320-point page, centred on wider ones.
    QRect imageFrame() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int mIndex = 0;
    QLabel *mImageView = nullptr;
    QPointer<platform::ActivityIndicatorView> mActive;
    QPointer<QVariantAnimation> mPopUp;
    bool mAnimted = false;
};
