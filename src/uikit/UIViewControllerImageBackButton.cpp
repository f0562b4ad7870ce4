#include "uikit/UIViewControllerImageBackButton.h"

#include "forum/model/Settings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "uikit/BaseModalViewController.h"
#include "uikit/UIKitImages.h"

#include <QPointer>
#include <QPushButton>

using platform::ViewController;

namespace UIViewControllerImageBackButton {

void setUpImageBackButton(ViewController *controller)
{
    if (!controller)
        return;
    const bool night = Settings::defaultSetting()->night();
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("imageBackButton"));
    button->setFixedSize(32, 32);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    const QString image = night ? QStringLiteral("nav_btn_back_nt.png") : QStringLiteral("nav_btn_back.png");
    button->setProperty("imageName", image);
    button->setIcon(UIKitImages::imageNamed(image));
    button->setIconSize(QSize(32, 32));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    QPointer<ViewController> guard(controller);
    QObject::connect(button, &QPushButton::clicked, button, [guard] {
        if (guard)
            popCurrentViewController(guard);
    });
    platform::NavigationItem *item = controller->navigationItem();
    item->setLeftBarButtonItem(new platform::BarButtonItem(button));
    item->setHidesBackButton(true);
}

void popCurrentViewController(ViewController *controller)
{
    if (!controller)
        return;
    platform::NavigationController *navigation = controller->navigationController();
    if (!navigation) {
        controller->dismissViewController(true);
        return;
    }
    if (navigation->viewControllers().size() == 1) {
        navigation->dismissViewController(true, [] {});
        return;
    }
    navigation->popViewController(true);
}

void setUpEmptyBackButton(ViewController *controller)
{
    if (!controller)
        return;
    platform::NavigationItem *item = controller->navigationItem();
    item->setTitle(QString());
    item->setLeftBarButtonItem(nullptr);
    item->setHidesBackButton(true);
}

void setUpImageRightButton(ViewController *controller, const QString &title)
{
    if (!controller)
        return;
    auto *button = new QPushButton(title);
    button->setObjectName(QStringLiteral("imageRightButton"));
    button->setFixedSize(64, 32);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(platform::View::systemFont(15));
    const QColor color = Settings::defaultSetting()->frontColor();
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                              .arg(color.name(QColor::HexArgb)));
    QPointer<ViewController> guard(controller);
    QObject::connect(button, &QPushButton::clicked, button, [guard] {
        if (auto *screen = qobject_cast<BaseModalViewController *>(guard.data()))
            screen->rightBtnAction();
    });
    controller->navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(button));
}

} // namespace UIViewControllerImageBackButton
