/*
 * Queues the item itself; shared_from_this() requires that a shared_ptr already owns it.
 */
#include "weather/ZWQueueOption.h"

#include "weather/ZWQueueManager.h"

void ZWQueueOption::addToQueue()
{
    ZWQueueManager::defaultCenter()->addOption(shared_from_this());
}

void ZWQueueOption::addToQueueNORun()
{
    ZWQueueManager::defaultCenter()->addOptionNORun(shared_from_this());
}
