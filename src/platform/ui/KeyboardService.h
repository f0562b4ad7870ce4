#pragma once

#include <QObject>
#include <QRect>

namespace platform {

// What a keyboard notification carries: the keyboard's frame before and
// after the change, in window coordinates, and the animation's duration.
struct KeyboardInfo
{
    QRect beginFrame;
    QRect endFrame;
    double duration = 0.0;
};

// The on-screen keyboard's notifications. A desktop has no on-screen
// keyboard, so nothing in the application makes these happen; tests drive
// them with the simulate calls. Each simulated change emits, in order,
// willChangeFrame, willShow/willHide, didChangeFrame, didShow/didHide.
class KeyboardService : public QObject
{
    Q_OBJECT
public:
    static KeyboardService &shared();

    bool isVisible() const { return mVisible; }
    // The frame of the keyboard when last shown or moved; empty before.
    QRect frame() const { return mFrame; }

    void simulateShow(const QRect &endFrame, double duration = 0.25);
    void simulateHide(double duration = 0.25);
    // A frame change of a shown keyboard (another input mode, say).
    void simulateFrameChange(const QRect &endFrame, double duration = 0.25);

    // Hidden, no frame, no signal (tests).
    void reset();

Q_SIGNALS:
    void willShow(const platform::KeyboardInfo &info);
    void didShow(const platform::KeyboardInfo &info);
    void willHide(const platform::KeyboardInfo &info);
    void didHide(const platform::KeyboardInfo &info);
    void willChangeFrame(const platform::KeyboardInfo &info);
    void didChangeFrame(const platform::KeyboardInfo &info);

private:
    KeyboardService() = default;

    bool mVisible = false;
    QRect mFrame;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::KeyboardInfo)
