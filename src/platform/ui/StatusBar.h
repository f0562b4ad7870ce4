#pragma once

#include <QObject>

namespace platform {

// The phone's status bar. A desktop window has none, so this only keeps the
// state the screens set and read: a 20-point strip at the top of the window,
// hidden or shown, light or dark, and the network-activity indicator. The
// orientation is fixed to portrait.
class StatusBar : public QObject
{
    Q_OBJECT
public:
    enum class Style { Default, LightContent };
    enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

    static constexpr int kHeight = 20;

    static StatusBar &shared();

    bool isHidden() const { return mHidden; }
    // `animated` fades on a phone; here the change is immediate either way.
    void setHidden(bool hidden, bool animated = false);

    // 20 while shown, 0 while hidden.
    int height() const { return mHidden ? 0 : kHeight; }

    Style style() const { return mStyle; }
    void setStyle(Style style, bool animated = false);

    bool isNetworkActivityIndicatorVisible() const { return mNetworkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible);

    Orientation orientation() const { return Orientation::Portrait; }
    bool isLandscape() const { return false; }

    // Back to shown, default style, indicator off (tests).
    void reset();

Q_SIGNALS:
    // Hidden state or style changed.
    void changed();
    void networkActivityChanged(bool visible);

private:
    StatusBar() = default;

    bool mHidden = false;
    Style mStyle = Style::Default;
    bool mNetworkActivity = false;
};

} // namespace platform
