#include "platform/Animations.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> &instantFlag()
{
    static std::atomic<bool> flag = false;
    return flag;
}

} // namespace

bool Animations::instant()
{
    return instantFlag();
}

void Animations::setInstant(bool instant)
{
    instantFlag() = instant;
}

int Animations::duration(int ms)
{
    return instant() ? 0 : ms;
}

ScopedInstantAnimations::ScopedInstantAnimations() : mPrevious(Animations::instant())
{
    Animations::setInstant(true);
}

ScopedInstantAnimations::~ScopedInstantAnimations()
{
    Animations::setInstant(mPrevious);
}

} // namespace platform
