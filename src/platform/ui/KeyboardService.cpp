/*
 * Plays keyboard changes as signals. Each simulate call works out the begin and end frames, stores
 * the new state and then emits, so slots already read the new values.
 */
#include "platform/ui/KeyboardService.h"

namespace platform {

KeyboardService &KeyboardService::shared()
{
    static KeyboardService *instance = new KeyboardService;
    return *instance;
}

void KeyboardService::simulateShow(const QRect &endFrame, double duration)
{
    // Built before mFrame changes, because a shown keyboard starts from its old frame. A hidden
    // one starts one height lower: an end frame at y 400, 200 high, begins at y 600.
    const KeyboardInfo info{mVisible ? mFrame : endFrame.translated(0, endFrame.height()), endFrame, duration};
    mVisible = true;
    mFrame = endFrame;
    Q_EMIT willChangeFrame(info);
    Q_EMIT willShow(info);
    Q_EMIT didChangeFrame(info);
    Q_EMIT didShow(info);
}

void KeyboardService::simulateHide(double duration)
{
    if (!mVisible)
        return;
    // The keyboard slides down by its own height.
    const KeyboardInfo info{mFrame, mFrame.translated(0, mFrame.height()), duration};
    mVisible = false;
    Q_EMIT willChangeFrame(info);
    Q_EMIT willHide(info);
    Q_EMIT didChangeFrame(info);
    Q_EMIT didHide(info);
}

void KeyboardService::simulateFrameChange(const QRect &endFrame, double duration)
{
    const KeyboardInfo info{mFrame, endFrame, duration};
    mFrame = endFrame;
    Q_EMIT willChangeFrame(info);
    Q_EMIT didChangeFrame(info);
}

void KeyboardService::reset()
{
    mVisible = false;
    mFrame = QRect();
}

} // namespace platform
