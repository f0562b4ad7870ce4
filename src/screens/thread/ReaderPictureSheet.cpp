/*
 * Carries out what the user picks for a picture: show asks through an action sheet, choose maps
 * the button's number to an action, and download hands a request to the shared centre. Saving and
 * mailing take the same path and differ only in the number stored as the request's use. A true
 * answer from download means the request was handed over, not that the picture has arrived.
 */
#include "screens/thread/ReaderPictureSheet.h"

#include "foundation/VTCharsetConvert.h"
#include "foundation/net/ContentAddress.h"
#include "foundation/net/DownloadImage.h"
#include "foundation/net/HttpRequest.h"
#include "screens/thread/ThreadViewController.h"
#include "uikit/NLBaseAlert.h"

namespace ReaderPictureSheet {

QStringList buttonTitles()
{
    return {QStringLiteral("保存图片到相册"), QStringLiteral("邮件转发图片"), QStringLiteral("全屏查看原图")};
}

void show(ThreadViewController *screen, const QString &address)
{
    if (!screen || address.isEmpty())
        return;
    const int button = NLBaseAlert::ActionSheet(NLBaseAlert::ActionSheetStyle::BlackTranslucent, QString(),
                                                QStringLiteral("取消"), QString(), screen->view(), buttonTitles());
    // The answer is used as an index into buttonTitles, so the titles and the Button values must
    // stay in the same order.
    choose(screen, address, button);
}

void choose(ThreadViewController *screen, const QString &address, int button)
{
    if (!screen)
        return;
    if (button == SaveToAlbum || button == Mail) {
        // The same tip as a download that fails.
        if (!download(address, screen->currentURL(), button))
            NLBaseAlert::ShowTipMessage(QStringLiteral("下载图片失败！"));
    } else if (button == ViewFullScreen) {
        screen->presentPhotoBrowserWithCurrentImage(address);
    }
}

namespace {

// The address with its characters outside ASCII escaped in GB 18030, as the
// forum's pages write them; what is ASCII (escapes included) stays.
QUrl pictureUrl(const QString &address)
{
    // The address is cut into runs that are wholly ASCII or wholly not: "a/图b.png" gives "a/", "图"
    // and "b.png", and only the middle one is encoded. Both halves of a surrogate pair fall in the
    // same run, so no character is split.
    QString escaped;
    qsizetype i = 0;
    while (i < address.size()) {
        qsizetype end = i;
        const bool ascii = address.at(i).unicode() < 0x80;
        while (end < address.size() && (address.at(end).unicode() < 0x80) == ascii)
            ++end;
        const QString run = address.mid(i, end - i);
        escaped += ascii ? run : VTCharsetConvert::encodeStringFromGB2312URLString(run);
        i = end;
    }
    return QUrl::fromEncoded(escaped.toLatin1(), QUrl::StrictMode);
}

} // namespace

bool download(const QString &address, const QString &referer, int use)
{
    DownloadImage *centre = DownloadImage::defaultCenter();
    const QUrl url = pictureUrl(address);
    // A web address only, and none on this machine or the local network.
    if (!centre || !ContentAddress::mayFetch(url))
        return false;
    auto *request = new HttpRequest(url);
    request->setPublicOnly(true);
    if (!referer.isEmpty())
        request->addRequestHeader("Referer", referer.toUtf8());
    request->setUserInfo({{QStringLiteral("type"), QStringLiteral("image")}, {QStringLiteral("use"), use}});
    centre->addOption(request);
    return true;
}

} // namespace ReaderPictureSheet
