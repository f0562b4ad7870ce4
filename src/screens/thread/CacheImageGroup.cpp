/*
 * Archives a pair of pictures as nested maps, leaving each picture's own format to CacheImage.
 */
#include "screens/thread/CacheImageGroup.h"

QSharedPointer<CacheImageGroup> CacheImageGroup::initWithCoder(const QVariantMap &coder)
{
    auto group = QSharedPointer<CacheImageGroup>::create();
    for (const auto &[key, slot] : {std::pair{QStringLiteral("img1"), &group->mImg1},
                                    std::pair{QStringLiteral("img2"), &group->mImg2}}) {
        const QVariant value = coder.value(key);
        // A missing key yields an invalid QVariant, which fails this test and leaves the slot
        // null.
        if (value.typeId() == QMetaType::QVariantMap)
            *slot = CacheImage::initWithCoder(value.toMap());
    }
    return group;
}

void CacheImageGroup::encodeWithCoder(QVariantMap &coder) const
{
    for (const auto &[key, image] : {std::pair{QStringLiteral("img1"), mImg1}, std::pair{QStringLiteral("img2"), mImg2}}) {
        // An empty slot writes no key, so it comes back null.
        if (!image)
            continue;
        QVariantMap child;
        image->encodeWithCoder(child);
        coder.insert(key, child);
    }
}
