#pragma once

#include "screens/thread/ReaderPictureSheet.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The picture menu of the reader: a right click on a picture of the page
// offers "保存图片到相册" (the picture fetched again, with the thread's
// address as Referer, on the shared download centre, and saved to the photo
// album), "邮件转发图片" (the same, mailed), "全屏查看原图" (the picture
// viewer) and "取消"; none of the web engine's own items. The choice is
// carried out by ReaderPictureSheet::choose.
class ReaderPictureMenu
{
public:
    ReaderPictureMenu() = delete;

    // The buttons of the picture sheet, then Cancel.
    enum Choice {
        Save = ReaderPictureSheet::SaveToAlbum,
        Mail = ReaderPictureSheet::Mail,
        View = ReaderPictureSheet::ViewFullScreen,
        Cancel
    };

    static QStringList titles();
    // Shows the menu at `globalPosition` and waits for the choice; Cancel
    // when the menu is closed.
    static Choice ask(QWidget *parent, const QPoint &globalPosition);
};
