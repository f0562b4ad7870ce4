#pragma once

#include <QString>
#include <QStringList>

class ThreadViewController;

// The picture sheet of the reader: a picture of the page saved to the photo
// album, mailed, or shown in the picture viewer. Save and mail fetch the
// picture again through the shared download centre (DownloadImage), with
// the thread's address as Referer and the choice in the request's user
// info ("type" "image", "use" 0 or 1); the application delegate saves or
// mails the picture when it arrives, and tips "下载图片失败！" when it
// doesn't.
//
// Main thread only.
namespace ReaderPictureSheet {

enum Button { SaveToAlbum = 0, Mail = 1, ViewFullScreen = 2 };

// "保存图片到相册", "邮件转发图片", "全屏查看原图".
QStringList buttonTitles();

// Asks what to do with the picture at `address` and does it.
void show(ThreadViewController *screen, const QString &address);
// Does what a button of the sheet says; nothing for another answer.
void choose(ThreadViewController *screen, const QString &address, int button);
// Puts the picture's download on the shared download centre; false when
// the address makes no request or there is no centre.
bool download(const QString &address, const QString &referer, int use);

} // namespace ReaderPictureSheet
