#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

// The picture menu of the reader: a right click on a picture of the page
// offers "保存图片到相册" (the picture fetched again, with the thread's
// address as Referer, and saved to the photo album), "邮件转发图片" (the
// same, mailed), "全屏查看原图" (the picture viewer) and "取消"; none of the
// web engine's own items.
class ReaderPictureMenu
{
public:
    ReaderPictureMenu() = delete;

    enum Choice { Save = 0, Mail = 1, View = 2, Cancel = 3 };

    static QStringList titles();
    // Shows the menu at `globalPosition` and waits for the choice; Cancel
    // when the menu is closed.
    static Choice ask(QWidget *parent, const QPoint &globalPosition);
    // Save and Mail: the picture goes to the download centre, whose delegate
    // saves or mails it once it is in. Web addresses only.
    static void download(const QUrl &picture, const QString &referer, Choice use);
};
