#pragma once

// Told which page a page chooser picked.
class SelectLinkDelegate
{
public:
    virtual ~SelectLinkDelegate() = default;
    // The page's index (0-based); -1 for a typed number that is no page.
    virtual void didLinkSelected(int index) { (void)index; }
};
