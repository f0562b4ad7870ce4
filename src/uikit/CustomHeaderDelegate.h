#pragma once

class CustomHeader;

// Told when a collapsible section header is tapped (optional).
class CustomHeaderDelegate
{
public:
    virtual ~CustomHeaderDelegate() = default;

    virtual void headerTap(CustomHeader *header) {}
};
