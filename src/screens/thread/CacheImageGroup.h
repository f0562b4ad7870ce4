#pragma once

#include "screens/thread/CacheImage.h"

// Two pictures shown side by side in one row; archived under "img1" and
// "img2".
class CacheImageGroup
{
public:
    CacheImageGroup() = default;
    static QSharedPointer<CacheImageGroup> initWithCoder(const QVariantMap &coder);
    void encodeWithCoder(QVariantMap &coder) const;

    CacheImagePtr img1() const { return mImg1; }
    void setImg1(const CacheImagePtr &image) { mImg1 = image; }
    CacheImagePtr img2() const { return mImg2; }
    void setImg2(const CacheImagePtr &image) { mImg2 = image; }

private:
    CacheImagePtr mImg1;
    CacheImagePtr mImg2;
};
