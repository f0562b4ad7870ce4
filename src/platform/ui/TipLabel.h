#pragma once

#include "platform/ui/Label.h"

namespace platform {

// A short message floating over the top of a window, without a frame, that
// fades out after its time and deletes itself. Without a host window it is a
// small window of its own.
class TipLabel : public Label
{
    Q_OBJECT

public:
    TipLabel(const QString &text, QWidget *host);

    // Shows the tip and starts its clock: after `seconds` (scaled by
    // Delayed::timeScale()) it fades out and goes away.
    void showFor(double seconds);

Q_SIGNALS:
    void fadingOut();

private:
    void placeInHost();
    void fadeOut();
};

} // namespace platform
