#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <memory>

// One smiley of the smiley panel: its icon's file name in Documents/"smiles",
// the text code a tap inserts, and the icon's address on the service.
class Smile
{
public:
    // Seconds a missing icon's fetch may take.
    static constexpr double kFetchTimeOutSeconds = 10.0;

    QString name;
    QString text;
    QString url;
    QString idStr;
    QImage photoImage;
    bool workingInBackground = false;

    QImage image() const { return photoImage; }
    // The icon's file; null without a name, or for a name that would leave
    // the smilies folder.
    QString imagePath() const;
    // The icon from its file alone; null when there is none.
    QImage localImage() const;
    // The icon from its file; a missing file is fetched once from the icon's
    // address (the answer is kept only when it is a picture). Null when
    // neither gives a picture.
    QImage getSmileImage();
    // The icon file's address after the same fetch-if-missing; empty without
    // a file.
    QUrl getSmileImageLocalURL();

private:
    bool fetchIcon(const QString &path);
};

using SmilePtr = std::shared_ptr<Smile>;
