/*
 * Turns a picture's text and number fields into a keyed map and back; both functions must use the
 * same key strings and value kinds, or a field is lost on restore.
 */
#include "screens/thread/CacheImage.h"

#include "forum/model/BBSCoder.h"

CacheImagePtr CacheImage::initWithCoder(const QVariantMap &coder)
{
    // The picture data has no key in the map, so a restored object has a null image() until
    // setImage() is called.
    auto image = CacheImagePtr::create();
    image->mImageDesc = BBSCoder::decodeText(coder, QStringLiteral("imageDesc"));
    image->mBbsURL = BBSCoder::decodeText(coder, QStringLiteral("bbsURL"));
    image->mImageURL = BBSCoder::decodeText(coder, QStringLiteral("imageURL"));
    image->mWidth = BBSCoder::decodeInteger(coder, QStringLiteral("width"));
    image->mHeight = BBSCoder::decodeInteger(coder, QStringLiteral("height"));
    return image;
}

void CacheImage::encodeWithCoder(QVariantMap &coder) const
{
    BBSCoder::encodeText(coder, QStringLiteral("imageDesc"), mImageDesc);
    BBSCoder::encodeText(coder, QStringLiteral("bbsURL"), mBbsURL);
    BBSCoder::encodeText(coder, QStringLiteral("imageURL"), mImageURL);
    BBSCoder::encodeInteger(coder, QStringLiteral("width"), mWidth);
    BBSCoder::encodeInteger(coder, QStringLiteral("height"), mHeight);
}
