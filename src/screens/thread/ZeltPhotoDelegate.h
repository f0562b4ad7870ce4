#pragma once

class ZeltPhoto;

// Told on the main thread when a photo's picture has arrived or could not
// be had. Both have empty default bodies.
class ZeltPhotoDelegate
{
public:
    virtual ~ZeltPhotoDelegate() = default;
    virtual void photoDidFinishLoading(ZeltPhoto *photo) {}
    virtual void photoDidFailToLoad(ZeltPhoto *photo) {}
};
