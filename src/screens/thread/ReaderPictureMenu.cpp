#include "screens/thread/ReaderPictureMenu.h"

#include "foundation/net/DownloadImage.h"
#include "foundation/net/HttpRequest.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

QStringList ReaderPictureMenu::titles()
{
    return {QStringLiteral("保存图片到相册"), QStringLiteral("邮件转发图片"), QStringLiteral("全屏查看原图"),
            QStringLiteral("取消")};
}

ReaderPictureMenu::Choice ReaderPictureMenu::ask(QWidget *parent, const QPoint &globalPosition)
{
    QMenu menu(parent);
    const QStringList items = titles();
    for (int i = 0; i < items.size(); ++i)
        menu.addAction(items.at(i))->setData(i);
    const QAction *chosen = menu.exec(globalPosition);
    return chosen ? Choice(chosen->data().toInt()) : Cancel;
}

void ReaderPictureMenu::download(const QUrl &picture, const QString &referer, Choice use)
{
    const QString scheme = picture.scheme().toLower();
    if ((use != Save && use != Mail) || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    DownloadImage *centre = DownloadImage::defaultCenter();
    if (!centre)
        return;
    auto *request = new HttpRequest(picture);
    if (!referer.isEmpty())
        request->requestHeaders().setValue("Referer", referer.toUtf8());
    request->setUserInfo({{QStringLiteral("type"), QStringLiteral("image")}, {QStringLiteral("use"), int(use)}});
    centre->addOption(request);
}
