#pragma once

// Whether a prompt of the ad layer (rating, update, promotion) may come up
// now: not over a modal alert or dialog, the verify-code panel, or a
// progress overlay (a send or a login running). A prompt that finds the
// interface busy waits and asks again.
class PromptGate
{
public:
    static constexpr int kRetryMs = 1000;

    static bool interfaceBusy();
};
