#pragma once

#include "foundation/FSOperationQueueManage.h"

// The same front end, made by its owner over a queue of its own; the queue
// is released when the manager goes away.
class BTReceiveFrameQueueManage : public FSOperationQueueManage
{
public:
    BTReceiveFrameQueueManage() = default;
    ~BTReceiveFrameQueueManage() override;

    std::shared_ptr<FSOperationQueue> defaultReceiveQueue() const { return defaultQueue(); }
};
