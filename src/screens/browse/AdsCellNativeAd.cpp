/*
 * Adapts the ad layer's cell to the interface topic lists use, forwarding calls while the cell
 * lives. Once it is gone, isReady() is false and the forwards do nothing, but cellHeight() still
 * answers.
 */
#include "screens/browse/AdsCellNativeAd.h"

#include "screens/browse/BrowseServices.h"
#include "platform/ui/AdMediationClient.h"
#include "shell/ads/VTAdsCell.h"

AdsCellNativeAd::AdsCellNativeAd() : mCell(new VTAdsCell())
{
}

AdsCellNativeAd::~AdsCellNativeAd()
{
    // The pointer is null if the cell was destroyed first, for example with a parent widget;
    // deleting null does nothing.
    if (mCell)
        mCell->stop();
    delete mCell.data();
}

bool AdsCellNativeAd::isReady() const
{
    return mCell && mCell->isReady();
}

platform::TableViewCell *AdsCellNativeAd::cell()
{
    return mCell;
}

double AdsCellNativeAd::cellHeight() const
{
    return VTAdsCell::CellHeight();
}

void AdsCellNativeAd::updateBackground()
{
    if (mCell)
        mCell->updateBackground();
}

void AdsCellNativeAd::willShow()
{
    if (mCell)
        mCell->willShow();
}

void AdsCellNativeAd::stop()
{
    if (mCell)
        mCell->stop();
}

void AdsCellNativeAd::install()
{
    BrowseServices::nativeAd() = []() -> std::unique_ptr<TopicNativeAd> {
        if (!platform::AdMediationClient::shared()->servesAds())
            return nullptr;
        return std::make_unique<AdsCellNativeAd>();
    };
}
