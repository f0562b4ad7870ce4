#pragma once

class QWidget;

namespace platform {
class TableViewCell;
}

// The native ad row of a topic list as the list places it: one cell per
// screen, shown at the top once the ad is ready and the list has rows. The
// ad layer supplies it (BrowseServices::nativeAd); without one no ad row
// appears.
class TopicNativeAd
{
public:
    virtual ~TopicNativeAd() = default;

    virtual bool isReady() const = 0;
    // The cell, made with a parent and kept by the ad for the life of the
    // screen (the table shows it but does not own it; the ad deletes it).
    virtual platform::TableViewCell *cell() = 0;
    virtual double cellHeight() const = 0;
    // Each time the cell is handed to the table.
    virtual void updateBackground() {}
    virtual void willShow() {}
    // When the screen goes away.
    virtual void stop() {}
};
