#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <optional>

// One native ad as the program draws it, read from the content object of
// the native-ad client.
class NativeAdMetadata
{
public:
    NativeAdMetadata() = default;
    // Reads the content keys: "title", "subtitle" (else "desc"), "rating",
    // "cta_install", "landing_url" (with \uXXXX and %uXXXX escapes turned
    // into characters) and the icon object ("icon_xhdpi", else "icon", when a
    // dictionary) with its "url", "h" and "w". An icon address of four
    // characters or fewer counts as none.
    static NativeAdMetadata fromContent(const QJsonObject &content);

    QString title;
    QString desc;
    QString rating;
    QString cta;
    QString img_url;
    QString landing_url;
    QImage image;
    QVariant h;
    QVariant w;

    // "cta:%@,title:%@,landing_url:%@,rating:%@,img-url:%@,dsc:%@".
    QString description() const;
};
