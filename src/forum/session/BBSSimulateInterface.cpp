/*
 * Holds the process-wide pointer to the installed hidden browser without owning it; an instance
 * being destroyed withdraws itself, leaving a newer one installed.
 */
#include "forum/session/BBSSimulateInterface.h"

#include <atomic>

namespace {
std::atomic<BBSSimulateInterface *> gShared{nullptr};
}

BBSSimulateInterface::~BBSSimulateInterface()
{
    BBSSimulateInterface *self = this;
    gShared.compare_exchange_strong(self, nullptr);
}

BBSSimulateInterface *BBSSimulateInterface::shared()
{
    return gShared.load();
}

void BBSSimulateInterface::setShared(BBSSimulateInterface *simulate)
{
    gShared.store(simulate);
}
