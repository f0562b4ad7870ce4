#pragma once

#include "weather/UCityInfo.h"

#include <QUrl>

#include <memory>

// One queued weather download: the city it is for and its type
// (UCityInfo::DownloadType).
class ZWQueueOption : public std::enable_shared_from_this<ZWQueueOption>
{
public:
    ZWQueueOption(UCityInfoPtr source, int type) : mSrcHost(std::move(source)), mType(type) {}

    static std::shared_ptr<ZWQueueOption> Option(UCityInfoPtr source, int type)
    {
        return std::make_shared<ZWQueueOption>(std::move(source), type);
    }

    // The source's address for the type; empty without a source.
    QUrl optionURL() const { return mSrcHost ? mSrcHost->optionURLFrom(mType) : QUrl(); }
    // Adds the item to the shared queue, and starts the queue / does not.
    void addToQueue();
    void addToQueueNORun();

    UCityInfoPtr mSrcHost;
    int mType = 0;
};

using ZWQueueOptionPtr = std::shared_ptr<ZWQueueOption>;
