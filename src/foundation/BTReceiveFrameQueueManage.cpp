/*
 * Releases the device queue before the base class is destroyed.
 */
#include "foundation/BTReceiveFrameQueueManage.h"

BTReceiveFrameQueueManage::~BTReceiveFrameQueueManage()
{
    releaseDeviceQueue();
}
