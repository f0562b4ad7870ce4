#pragma once

namespace platform {

// The process-wide animation switch. When instant, every animation of the
// interface jumps to its end state (tests turn this on).
class Animations
{
public:
    static bool instant();
    static void setInstant(bool instant);

    // The duration to use for an animation of `ms` milliseconds: 0 when
    // instant.
    static int duration(int ms);
};

// Makes animations instant for its lifetime.
class ScopedInstantAnimations
{
public:
    ScopedInstantAnimations();
    ~ScopedInstantAnimations();
    ScopedInstantAnimations(const ScopedInstantAnimations &) = delete;
    ScopedInstantAnimations &operator=(const ScopedInstantAnimations &) = delete;

private:
    bool mPrevious;
};

} // namespace platform
