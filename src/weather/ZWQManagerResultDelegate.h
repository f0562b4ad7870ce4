#pragma once

#include "weather/WeatherError.h"

#include <QByteArray>

#include <memory>
#include <optional>

class ZWQueueOption;

// The result side of the weather download queue.
class ZWQManagerResultDelegate
{
public:
    virtual ~ZWQManagerResultDelegate() = default;
    // One answer: the bytes (null after a failure) or the error.
    virtual void WOptionResult(const std::shared_ptr<ZWQueueOption> &option, const QByteArray &data,
                               const std::optional<WeatherError> &error) = 0;
    // The queue ran empty.
    virtual void AllWOptionFinish() = 0;
};
