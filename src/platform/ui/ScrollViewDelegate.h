#pragma once

namespace platform {

class ScrollView;

// What a scroll view tells its delegate. Every method has an empty default
// body: a delegate overrides the ones it answers.
class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;

    // The content offset changed (drag, deceleration, wheel, or code).
    virtual void scrollViewDidScroll(ScrollView *scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView *scrollView) {}
    // The finger lifted. willDecelerate: the content goes on moving (a flick,
    // or a bounce back from beyond an edge), ending in
    // scrollViewDidEndDecelerating. The delegate may change the content
    // inset here; the bounce settles against the new inset.
    virtual void scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView *scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView *scrollView) {}
    // An animated setContentOffset or scroll-to-row finished.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *scrollView) {}
};

} // namespace platform
