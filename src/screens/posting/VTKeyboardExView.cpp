#include "screens/posting/VTKeyboardExView.h"

#include "forum/model/Settings.h"
#include "screens/posting/PostingImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

VTKeyboardExView::VTKeyboardExView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VTKeyboardExView"));
}

VTKeyboardExView::~VTKeyboardExView()
{
    mDelegate = nullptr;
}

QList<QAbstractButton *> VTKeyboardExView::itemList() const
{
    QList<QAbstractButton *> buttons;
    for (const Item &item : mItemList) {
        if (item.button)
            buttons.append(item.button);
    }
    return buttons;
}

QRect VTKeyboardExView::getItemRectIndex(int index, bool forwardRight) const
{
    const int x = forwardRight ? 14 + 55 * index : width() - 44 - 55 * index;
    return QRect(x, 0, kItemSize, kItemSize);
}

QAbstractButton *VTKeyboardExView::buttomItemNormalImage(const QPixmap &image, int index, bool forwardRight)
{
    auto *button = new QToolButton();
    button->setAutoRaise(true);
    button->setIcon(QIcon(image));
    button->setIconSize(QSize(kItemSize, kItemSize));
    button->setGeometry(getItemRectIndex(index, forwardRight));
    button->setProperty("barIndex", index);
    button->setProperty("barFromLeft", forwardRight);
    return button;
}

void VTKeyboardExView::clearAllItem()
{
    for (const Item &item : std::as_const(mItemList)) {
        if (item.button && item.button->parentWidget() == this)
            delete item.button.data();
    }
    mItemList.clear();
}

void VTKeyboardExView::addCustomItem(const QList<QAbstractButton *> &items)
{
    clearAllItem();
    for (QAbstractButton *button : items) {
        if (!button)
            continue;
        button->setParent(this);
        connect(button, &QAbstractButton::clicked, this, [this, button] { itemAction(button); });
        button->show();
        mItemList.append({button, button->property("barIndex").toInt(), button->property("barFromLeft").toBool()});
    }
}

void VTKeyboardExView::itemAction(QAbstractButton *button)
{
    for (int i = 0; i < mItemList.size(); ++i) {
        if (mItemList[i].button == button) {
            if (mDelegate)
                mDelegate->VTKeyboardExViewActionIndex(this, i);
            return;
        }
    }
}

QAbstractButton *VTKeyboardExView::CameraItem()
{
    return buttomItemNormalImage(PostingImages::imageNamed(QStringLiteral("key_img_photo.png")), 0, false);
}

QAbstractButton *VTKeyboardExView::SmileItem()
{
    return buttomItemNormalImage(PostingImages::imageNamed(QStringLiteral("key_img_emotion.png")), 0, false);
}

QAbstractButton *VTKeyboardExView::KeyBoardItem()
{
    return buttomItemNormalImage(PostingImages::imageNamed(QStringLiteral("key_img_keyborad.png")), 1, false);
}

void VTKeyboardExView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (const Item &item : std::as_const(mItemList)) {
        if (item.button)
            item.button->setGeometry(getItemRectIndex(item.index, item.fromLeft));
    }
}

void VTKeyboardExView::paintEvent(QPaintEvent *)
{
    const bool night = Settings::defaultSetting()->night();
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, night ? QColor(30, 30, 30) : QColor(255, 255, 255));
    gradient.setColorAt(1, night ? QColor(10, 10, 10) : QColor(222, 223, 236));
    painter.fillRect(rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int grey = night ? 35 : 160;
    painter.setPen(QColor(grey, grey, grey, int(0.4 * 255)));
    painter.drawLine(0, height() - 1, width(), height() - 1);
    painter.drawLine(0, 1, width(), 1);
}
