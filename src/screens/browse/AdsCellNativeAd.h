#pragma once

#include "screens/browse/TopicNativeAd.h"

#include <QPointer>

class VTAdsCell;

// The ad layer's native ad row as a topic list places it.
class AdsCellNativeAd : public TopicNativeAd
{
public:
    AdsCellNativeAd();
    ~AdsCellNativeAd() override;

    bool isReady() const override;
    platform::TableViewCell *cell() override;
    double cellHeight() const override;
    void updateBackground() override;
    void willShow() override;
    void stop() override;

    // The factory the lists use: a row only with an ad network that serves
    // ads; it shows once its first ad has arrived.
    static void install();

private:
    QPointer<VTAdsCell> mCell;
};
