#pragma once

class ChannelView;

// Told when the user taps another channel of a strip. Both methods are
// optional (empty bodies).
class ChannelDelegate
{
public:
    virtual ~ChannelDelegate() = default;

    // Before the selection changes to `index`.
    virtual void willSelectChannel(ChannelView *channelView, int index) {}
    // After it has changed.
    virtual void didSelecteChannel(ChannelView *channelView, int index) {}
};
